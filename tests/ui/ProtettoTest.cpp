// The boundary of event handlers: an error raised by a click is shown and the window goes on.
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"
#include "platform/ui/Protetto.h"
#include "tests/support/QtPrint.h"

#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A window whose button runs the step it is given, through the boundary as every window does.
struct Finestra {
    Finestra()
    {
        QObject::connect(&pulsante, &QPushButton::clicked, [this] {
            riuscito = ui::Protetto([this] {
                passo();
                ++passiCompiuti;
            });
        });
        pulsante.show();
    }
    void clic() { QTest::mouseClick(&pulsante, Qt::LeftButton); }

    QPushButton pulsante{QStringLiteral("OK")};
    std::function<void()> passo;
    bool riuscito = false;
    int passiCompiuti = 0;
};

}  // namespace

TEST(EventBoundary, AnErrorFromAClickIsShownWithItsDescriptionAndTheWindowGoesOn)
{
    const struct {
        const char* caso;
        std::function<void()> lancia;
        QString mostrato;
    } casi[] = {
        {"database", [] { throw dao::DaoError(dao::ErrFieldTooSmall, "The field is too small."); }, "The field is too small."},
        {"file", [] { throw os::FileError("'Dati7.pgm': no space left"); }, "'Dati7.pgm': no space left"},
        {"other", [] { throw std::overflow_error("Overflow"); }, "Overflow"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Finestra finestra;
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, c.mostrato);
        finestra.passo = c.lancia;
        finestra.clic();  // an exception leaving the handler would end the test here
        EXPECT_FALSE(finestra.riuscito);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, c.mostrato);
        EXPECT_EQ(finestra.passiCompiuti, 0);

        finestra.passo = [] {};
        finestra.clic();  // the window goes on: the next click runs its step
        EXPECT_TRUE(finestra.riuscito);
        EXPECT_EQ(finestra.passiCompiuti, 1);
        EXPECT_EQ(script.shown().size(), 1u);
    }
}

TEST(EventBoundary, AnErrorAHandlerLetsThroughIsShownByTheApplicationAndGoesNoFurther)
{
    QPushButton pulsante(QStringLiteral("OK"));
    int clic = 0;
    QObject::connect(&pulsante, &QPushButton::clicked, [&] {
        if (++clic == 1)
            throw os::FileError("'Setup.ini': damaged");
    });
    pulsante.show();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "'Setup.ini': damaged");
    QTest::mouseClick(&pulsante, Qt::LeftButton);
    ASSERT_EQ(script.shown().size(), 1u);
    QTest::mouseClick(&pulsante, Qt::LeftButton);  // the button still works
    EXPECT_EQ(clic, 2);
}
