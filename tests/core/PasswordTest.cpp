/*
 * Checks the password helpers without any window. CodificaPassword must give a stored form that
 * never holds the typed text, and VerificaPassword must accept it only for that exact text. The
 * main password file must move between Mancante, Impostata, Nessuna and Danneggiata as
 * ImpostaPassPrinc, TogliPassPrinc or direct writes change it, inside the scratch folder that
 * DataFolder provides.
 */
#include "core/Globali.h"
#include "core/Password.h"
#include "tests/support/DataFolder.h"
#include "tests/support/QtPrint.h"

#include <gtest/gtest.h>

TEST(Password, StoredFormIsSaltedAndGivesNothingBack)
{
    const QString una = CodificaPassword("Segreto1");
    const QString due = CodificaPassword("Segreto1");
    // Two encodings of the same text must differ, so a stored form cannot be matched by comparing
    // it with another.
    EXPECT_NE(una, due);
    EXPECT_FALSE(una.contains("Segreto1"));
    for (const QString& forma : {una, due}) {
        EXPECT_TRUE(VerificaPassword(forma, "Segreto1"));
        EXPECT_FALSE(VerificaPassword(forma, "segreto1"));
        EXPECT_FALSE(VerificaPassword(forma, "Segreto"));
    }
    // Empty, blank, malformed and plain-text stored forms must all be refused, never taken as a
    // match.
    for (const char* danneggiata : {"", "          ", "pbkdf2-sha256$x$AA==$AA==", "Segreto1"})
        EXPECT_FALSE(VerificaPassword(danneggiata, "Segreto1")) << danneggiata;
}

TEST(Password, MainPasswordIsPaddedToTenCharacters)
{
    DataFolder dati;
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Mancante);
    ImpostaPassPrinc("abc");
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Impostata);
    EXPECT_TRUE(VerificaPassPrinc("abc"));
    // Trailing blanks are ignored, so "abc   " opens a password set as "abc".
    EXPECT_TRUE(VerificaPassPrinc("abc   "));
    EXPECT_FALSE(VerificaPassPrinc("ABC"));
    const QByteArray riga = DataFolder::read(FilePass);
    EXPECT_TRUE(riga.endsWith("\r\n"));
    EXPECT_EQ(riga.count('\n'), 1);

    ImpostaPassPrinc("");  // an empty password is a password: not the ten blanks of none
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Impostata);
    EXPECT_TRUE(VerificaPassPrinc(""));

    TogliPassPrinc();
    // Switching off writes ten blanks and CRLF, which reads as Nessuna; an empty file reads as
    // Mancante instead.
    EXPECT_EQ(DataFolder::read(FilePass), QByteArray(10, ' ') + "\r\n");
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Nessuna);
    DataFolder::write(FilePass, "");
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Mancante);
    DataFolder::write(FilePass, "x1y2z3\r\n");  // no stored form: damaged
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Danneggiata);
}
