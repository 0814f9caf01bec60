// Entry point of every test executable: headless Qt, C numeric locale.
#include "platform/ui/MsgBoxScript.h"

#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Font.h"
#include "platform/ui/Protetto.h"

#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // gtest_discover_tests runs the binary at build time, with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ui::Applicazione app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ui::SetProgramFont();
    dao::requireSqlCipher();
    dao::guardFileOperations();
    // A box no test expected, or an answer a test left unused, fails the running test.
    ui::MsgBoxScript::setFailureReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    const int esito = RUN_ALL_TESTS();
    AzzeraStato();  // what the last test left goes while the application still runs
    return esito;
}
