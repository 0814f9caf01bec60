#pragma once
// The text box of the password and PIN dialogs: shows '*', takes at most ten characters.
#include <QLineEdit>

inline QLineEdit* CasellaPassword(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(10);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return box;
}
