#include "support/AssertionsFailTests.h"

#include <gtest/gtest.h>

// The protocol tests need JUCE's message queue but no display: this program
// links no graphics code and runs without an X server.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    return tolvek::test::runAllTestsFailingOnAssertions();
}
