#pragma once
// Types a text into a widget key by key as a keyboard does, letters of any alphabet included
// (QTest::keyClicks knows only the keys of a US keyboard).
#include <QTest>

inline void Digita(QWidget* widget, const QString& testo)
{
    for (const QChar c : testo)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
