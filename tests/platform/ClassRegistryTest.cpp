#include <gtest/gtest.h>

#include "platform/ClassRegistry.h"
#include "platform/Cp1252.h"

namespace {

struct Widget : TPersistent {
    int id = 42;
};

TEST(ClassRegistry, FindsNamesWithoutRegardToCaseAndNamesTheMissingOne)
{
    ClassRegistry::Register<Widget>("Test-Widget");
    auto made = ClassRegistry::Create("test-WIDGET");
    ASSERT_NE(dynamic_cast<Widget*>(made.get()), nullptr);
    EXPECT_TRUE(ClassRegistry::IsRegistered("TEST-widget"));
    try {
        ClassRegistry::Create("Test-Gadget");
        FAIL() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(cp1252::ToUtf8(e.Message()), "Classe Test-Gadget non trouvée");
    }
}

}  // namespace
