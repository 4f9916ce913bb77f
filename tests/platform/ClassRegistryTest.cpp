/*
 * Checks that names are looked up without regard to case, that a failed Create puts the asked-for
 * name in its error, and that a reference to a factory survives later registrations.
 */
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
        // The message holds é as a single byte, so it is turned into UTF-8 before it meets the
        // literal.
        EXPECT_EQ(cp1252::ToUtf8(e.Message()), "Classe Test-Gadget non trouvée");
    }
}

TEST(ClassRegistry, AFoundFactoryStaysValidWhileMoreNamesAreRegistered)
{
    ClassRegistry::Register<Widget>("Test-Kept");
    // This must stay a reference: a copied factory would work even after the table had moved.
    const TPersistentFactory& kept = ClassRegistry::Find("Test-Kept");
    // Enough registrations to move a contiguous table elsewhere; the
    // sanitizer build sees the freed factory otherwise.
    for (int i = 0; i < 200; ++i)
        ClassRegistry::Register<Widget>("Test-More-" + std::to_string(i));
    auto made = kept();
    ASSERT_NE(dynamic_cast<Widget*>(made.get()), nullptr);
}

}  // namespace
