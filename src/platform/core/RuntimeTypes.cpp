#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace engine {

int detail::ComponentTypeNumber(const std::type_info& type) {
    static std::unordered_map<std::type_index, int> numbers;
    return numbers.try_emplace(std::type_index(type), static_cast<int>(numbers.size())).first->second;
}

void Runtime::RegisterComponent(Component* component) {
    if (component->typeNumber_ < 0) component->typeNumber_ = detail::ComponentTypeNumber(typeid(*component));
    auto number = static_cast<std::size_t>(component->typeNumber_);
    if (number >= byType_.size()) byType_.resize(number + 1);
    auto& members = byType_[number];
    if (members.empty()) ++typeListsFilled_;
    component->typeSlot_ = members.size();
    members.push_back(component);
}

void Runtime::UnregisterComponent(Component* component) {
    if (component->typeSlot_ == Component::kNotListed) return;
    auto& members = byType_[static_cast<std::size_t>(component->typeNumber_)];
    // Order inside a list does not matter: results are put in the objects' order when asked.
    Component* last = members.back();
    members[component->typeSlot_] = last;
    last->typeSlot_ = component->typeSlot_;
    members.pop_back();
    component->typeSlot_ = Component::kNotListed;
}

std::pair<std::size_t, std::size_t> Runtime::PlaceOf(const Component& c) {
    const auto& list = c.gameObject().components();
    std::size_t at = 0;
    while (at < list.size() && list[at].get() != &c)
        ++at;
    return {c.gameObject().listIndex_, at};
}

std::size_t TypeTest::Next() {
    static std::size_t count = 0;
    return count++;
}

const std::vector<std::size_t>& Runtime::TypesMatching(const TypeTest& test) {
    if (test.number >= typeMatches_.size()) typeMatches_.resize(test.number + 1);
    TypeMatches& known = typeMatches_[test.number];
    // Nothing new since: no type it could not ask about has a live member now, and no type is new.
    if (known.filled == typeListsFilled_ && known.judged == byType_.size()) return known.accepted;
    known.filled = typeListsFilled_;
    // A type's answer never changes, but asking needs one of its components: a type without a live one
    // is asked again next time.
    auto ask = [&](std::size_t number) {
        const auto& members = byType_[number];
        if (members.empty()) return false;
        if (test.matches(*members.front())) known.accepted.push_back(number);
        return true;
    };
    std::erase_if(known.unasked, ask);
    for (; known.judged < byType_.size(); ++known.judged)
        if (!ask(known.judged)) known.unasked.push_back(known.judged);
    return known.accepted;
}

void Runtime::FindComponents(const TypeTest& test, bool includeInactive, std::vector<Component*>& out) {
    std::size_t first = out.size();
    for (std::size_t number : TypesMatching(test)) {
        for (Component* c : byType_[number])
            if (c->IsAlive() && Visible(c->gameObject(), includeInactive)) out.push_back(c);
    }
    if (out.size() - first < 2) return;
    // The order of a walk over every object: objects in creation order, each in its component order.
    // Each place is found once: finding it walks the object's components.
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, Component*>> placed;
    placed.reserve(out.size() - first);
    for (auto it = out.begin() + static_cast<std::ptrdiff_t>(first); it != out.end(); ++it)
        placed.push_back({PlaceOf(**it), *it});
    std::sort(placed.begin(), placed.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (std::size_t i = 0; i < placed.size(); ++i)
        out[first + i] = placed[i].second;
}

Component* Runtime::FindFirstComponent(const TypeTest& test, bool includeInactive) {
    Component* best = nullptr;
    std::pair<std::size_t, std::size_t> bestPlace;
    for (std::size_t number : TypesMatching(test)) {
        for (Component* c : byType_[number]) {
            // An object created later cannot come first: its components are skipped unplaced.
            if (best && c->gameObject().listIndex_ > bestPlace.first) continue;
            if (!c->IsAlive() || !Visible(c->gameObject(), includeInactive)) continue;
            auto place = PlaceOf(*c);
            if (!best || place < bestPlace) {
                best = c;
                bestPlace = place;
            }
        }
    }
    return best;
}

}  // namespace engine
