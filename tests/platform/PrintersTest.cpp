#include "platform/printer/Printers.h"

#include <gtest/gtest.h>

TEST(Printers, CurrentPrinterStartsAsTheDefaultAndFollowsTheChoice)
{
    printer::TestCatalogue printers({"Laser", "Office", "Office"}, 1);
    EXPECT_EQ(printer::currentDeviceName(), "Office");
    EXPECT_EQ(printer::currentIndex(), 1);
    printer::setCurrent(0);
    EXPECT_EQ(printer::currentDeviceName(), "Laser");
    EXPECT_EQ(printer::currentIndex(), 0);
    printer::setCurrent(2);  // a twin name finds the first printer of that name
    EXPECT_EQ(printer::currentIndex(), 1);
    printer::setCurrent(3);
    EXPECT_EQ(printer::currentDeviceName(), "Office");
}

TEST(Printers, IndexWithoutPrintersOrWithoutADefault)
{
    {
        printer::TestCatalogue none({}, -1);
        EXPECT_EQ(printer::currentIndex(), -1);
        EXPECT_EQ(printer::currentDeviceName(), "");
    }
    printer::TestCatalogue noDefault({"Laser", "Office"}, -1);
    EXPECT_EQ(printer::currentIndex(), 0);
}
