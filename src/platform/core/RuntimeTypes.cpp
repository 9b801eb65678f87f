#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace engine {

void Runtime::RegisterComponent(Component* component) {
    auto [it, added] =
        bucketOf_.try_emplace(std::type_index(typeid(*component)), static_cast<int>(buckets_.size()));
    if (added) buckets_.emplace_back();
    auto& members = buckets_[static_cast<std::size_t>(it->second)].members;
    component->typeBucket_ = it->second;
    component->typeSlot_ = members.size();
    members.push_back(component);
}

void Runtime::UnregisterComponent(Component* component) {
    if (component->typeBucket_ < 0) return;
    auto& members = buckets_[static_cast<std::size_t>(component->typeBucket_)].members;
    // Order inside a bucket does not matter: results are put in the objects' order when asked.
    Component* last = members.back();
    members[component->typeSlot_] = last;
    last->typeSlot_ = component->typeSlot_;
    members.pop_back();
    component->typeBucket_ = -1;
}

void Runtime::FindComponents(const std::type_info& query, bool (*matches)(Component&), bool includeInactive,
                             std::vector<Component*>& out) {
    auto& known = queryMatches_[std::type_index(query)];
    known.resize(buckets_.size(), -1);
    std::size_t first = out.size();
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        auto& members = buckets_[i].members;
        if (members.empty()) continue;
        if (known[i] < 0) known[i] = matches(*members.front()) ? 1 : 0;
        if (!known[i]) continue;
        for (Component* c : members)
            if (c->IsAlive() && Visible(c->gameObject(), includeInactive)) out.push_back(c);
    }
    // The order of a walk over every object: objects in creation order, each in its component order.
    auto place = [](const Component* c) {
        const auto& list = c->gameObject().components();
        std::size_t at = 0;
        while (at < list.size() && list[at].get() != c)
            ++at;
        return std::pair(c->gameObject().listIndex_, at);
    };
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [&](const Component* l, const Component* r) { return place(l) < place(r); });
}

}  // namespace engine
