#pragma once
// The process-wide registry of classes created by name (the PDF writer's
// fonts and image creators). Filled once at start, read afterwards.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

// Base of every class that can be created by name.
class TPersistent {
public:
    virtual ~TPersistent() = default;
};

// A name that is not registered: "Classe <name> non trouvée".
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
    // The error for a name, also for callers that find a registered class
    // of the wrong kind.
    static EClassNotFound ForName(std::string_view name);
};

using TPersistentFactory = std::function<std::unique_ptr<TPersistent>()>;

namespace ClassRegistry {

// Registers a factory under a name; a name registered again (in any letter
// case) keeps its first factory.
void Register(const std::string& name, TPersistentFactory factory);

template <class T>
void Register(const std::string& name)
{
    Register(name, [] { return std::unique_ptr<TPersistent>(std::make_unique<T>()); });
}

// The factory of a name, compared without regard to letter case.
// Throws EClassNotFound when the name is not registered.
const TPersistentFactory& Find(std::string_view name);

// Creates an instance of the class registered under a name.
std::unique_ptr<TPersistent> Create(std::string_view name);

bool IsRegistered(std::string_view name);

// The registered names in registration order.
std::vector<std::string> Names();

}  // namespace ClassRegistry
