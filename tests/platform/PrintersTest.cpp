/*
 * Checks the printer choice through printer::TestCatalogue: each test builds a catalogue of device
 * names with a default index, then reads it back through the printer:: free functions. The current
 * printer starts at the default and follows setCurrent; a printer removed while running leaves the
 * device names but stays the current choice, and submitting a document to it throws.
 */
#include "platform/printer/Printers.h"

#include <gtest/gtest.h>

TEST(Printers, CurrentPrinterStartsAsTheDefaultAndFollowsTheChoice)
{
    // Two printers share the name "Office" at indices 1 and 2, and index 1 is the default.
    printer::TestCatalogue printers({"Laser", "Office", "Office"}, 1);
    EXPECT_EQ(printer::currentDeviceName(), "Office");
    EXPECT_EQ(printer::currentIndex(), 1);
    printer::setCurrent(0);
    EXPECT_EQ(printer::currentDeviceName(), "Laser");
    EXPECT_EQ(printer::currentIndex(), 0);
    // Index 2 names "Office", and the first printer with that name is at index 1, so currentIndex
    // reports 1.
    printer::setCurrent(2);  // a twin name finds the first printer of that name
    EXPECT_EQ(printer::currentIndex(), 1);
    // Index 3 lies past the three names; the test expects the current name to stay "Office".
    printer::setCurrent(3);
    EXPECT_EQ(printer::currentDeviceName(), "Office");
}

TEST(Printers, IndexWithoutPrintersOrWithoutADefault)
{
    {
        // The empty catalogue lives in its own block, so it is destroyed before noDefault is
        // built.
        printer::TestCatalogue none({}, -1);
        EXPECT_EQ(printer::currentIndex(), -1);
        EXPECT_EQ(printer::currentDeviceName(), "");
    }
    printer::TestCatalogue noDefault({"Laser", "Office"}, -1);
    // A default of -1 with printers installed makes the first printer, index 0, current.
    EXPECT_EQ(printer::currentIndex(), 0);
}

TEST(Printers, APrinterRemovedWhileTheProgramRunsLeavesTheCollectionAndRefusesDocuments)
{
    printer::TestCatalogue printers({"Laser", "Office"}, 0);
    printer::setCurrent(1);
    printers.remove("Office");
    EXPECT_EQ(printers.deviceNames(), QStringList{"Laser"});
    EXPECT_EQ(printer::currentDeviceName(), "Office") << "the choice stays until the user makes another";
    EXPECT_FALSE(printer::noneInstalled());
    // The removed name can no longer take a document, even though it is still the current choice.
    EXPECT_THROW(printers.submit("Office", "Prova", "%PDF-1.4"), platform::Error);
    printers.remove("Laser");
    EXPECT_TRUE(printer::noneInstalled()) << "read anew: none left";
    EXPECT_EQ(printers.defaultDeviceName(), "") << "the default went with its printer";
}
