#pragma once
// The component base: a named object that owns the components inserted into
// it, as the windows and report templates of the program hold theirs.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A named component that owns the components inserted into it and frees
// them, the last inserted first, when it is destroyed.
class TComponent {
public:
    TComponent() = default;
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    virtual std::string ClassName() const { return "TComponent"; }

    // The component that owns this one, or null.
    TComponent* Owner() const { return owner_; }

    // Takes a component over; returns it for convenience.
    template <class T>
    T* InsertComponent(std::unique_ptr<T> component)
    {
        T* raw = component.get();
        Adopt(std::unique_ptr<TComponent>(std::move(component)));
        return raw;
    }
    // Creates a component owned by this one and gives it a name.
    template <class T>
    T* MakeComponent(std::string name = {})
    {
        T* raw = InsertComponent(std::make_unique<T>());
        raw->SetName(std::move(name));
        return raw;
    }

    TComponent* Component(std::size_t index) const;
    // The first owned component of that name, or null.
    TComponent* FindComponent(std::string_view name) const;

private:
    void Adopt(std::unique_ptr<TComponent> component);

    std::string name_;
    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
};
