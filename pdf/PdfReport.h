#pragma once
// The base class the writer offers to report components: a component that
// turns pages into a document. It adds nothing of its own.

#include <string>

#include "platform/Component.h"

class TAbstractPReport : public TComponent {
public:
    std::string ClassName() const override { return "TAbstractPReport"; }
};
