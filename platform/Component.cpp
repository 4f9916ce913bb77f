/*
 * Owns child components in adoption order and destroys them from last to first, while lookups scan
 * from the front and return non-owning pointers, or null when nothing matches.
 */
#include "platform/Component.h"

TComponent::~TComponent()
{
    while (!components_.empty())
        components_.pop_back();
}

void TComponent::Adopt(std::unique_ptr<TComponent> component)
{
    if (!component)
        return;
    component->owner_ = this;
    components_.push_back(std::move(component));
}

TComponent* TComponent::Component(std::size_t index) const
{
    return index < components_.size() ? components_[index].get() : nullptr;
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (const auto& c : components_)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}
