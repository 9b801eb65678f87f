#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/Failure.h"
#include "platform/core/Object.h"

namespace engine {

/// A multicast notification. Raising calls the subscribers synchronously in subscription order over a
/// snapshot of the list taken when the raise starts (a handler added during a raise waits for the next
/// one; one removed during a raise is still called in it, unless its owner has been destroyed).
/// Handlers whose owning Object is gone are skipped and never called. A handler that throws is logged
/// with its owner's name; the others are still called.
template <class... Args>
class Event {
public:
    using Token = std::uint64_t;
    using Handler = std::function<void(Args...)>;

    /// A free handler; remove it with its token.
    Token Subscribe(Handler handler) {
        return Add(nullptr, nullptr, {}, typeid(void), {}, std::move(handler));
    }

    /// A handler that lives as long as `owner` does.
    Token Subscribe(const Object* owner, Handler handler) {
        return Add(owner, owner, owner ? owner->life() : nullptr, typeid(void), {}, std::move(handler));
    }

    /// `owner->method(args...)`; remove it with the same pair or with the token.
    template <class C>
    Token Subscribe(C* owner, void (C::*method)(Args...)) {
        std::shared_ptr<LifeToken> life;
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, C>) {
            life = owner->life();
            object = owner;
        }
        return Add(owner, object, std::move(life), typeid(C), KeyOf(method),
                   [owner, method](Args... args) { (owner->*method)(args...); });
    }

    void Unsubscribe(Token token) {
        Edit([&](std::vector<Entry>& list) {
            std::erase_if(list, [&](const Entry& e) { return e.token == token; });
        });
    }

    /// Removes the earliest subscription of this (owner, method) pair, if any.
    template <class C>
    void Unsubscribe(C* owner, void (C::*method)(Args...)) {
        auto key = KeyOf(method);
        Edit([&](std::vector<Entry>& list) {
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->owner == owner && it->ownerType == typeid(C) && it->method == key) {
                    list.erase(it);
                    return;
                }
            }
        });
    }

    /// Removes every handler owned by `owner`.
    void UnsubscribeAll(const void* owner) {
        Edit([&](std::vector<Entry>& list) {
            std::erase_if(list, [&](const Entry& e) { return e.owner == owner; });
        });
    }

    void Clear() { list_.reset(); }
    bool Empty() const { return !list_ || list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }

    void Raise(Args... args) const {
        auto snapshot = list_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) continue;
            Guarded(e.object, "event handler", [&] { e.handler(args...); });
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        Token token;
        const void* owner;
        const Object* object;  // the owner when it is an Object, for the log
        std::shared_ptr<LifeToken> life;
        std::type_index ownerType;
        MethodKey method;
        Handler handler;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    Token Add(const void* owner, const Object* object, std::shared_ptr<LifeToken> life, std::type_index type,
              MethodKey key, Handler handler) {
        Token token = ++lastToken_;
        Edit([&](std::vector<Entry>& list) {
            list.push_back(Entry{token, owner, object, std::move(life), type, key, std::move(handler)});
        });
        return token;
    }

    // Copy-on-write keeps a running raise's snapshot intact whatever its handlers change.
    template <class F>
    void Edit(F&& change) {
        auto next =
            list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
        change(*next);
        list_ = std::move(next);
    }

    std::shared_ptr<const std::vector<Entry>> list_;
    Token lastToken_ = 0;
};

}  // namespace engine
