/*
 * Generates whole companies into temporary databases and checks two properties of them: the same
 * seed and day reproduce the same rows, and the codes end in the check digits that the vocabulary
 * computes. The last test checks those computations against fixed values, so that the generator
 * and the functions it is compared with cannot be wrong together.
 */
#include "SampleCompanyGenerator.h"
#include "SampleVocabulary.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// Builds a new company in `file` and returns the rows of `sql`, read after the commit. The day is
// fixed so that results don't depend on when the test runs.
QList<QVariantMap> generatedRows(const QString& file, quint32 seed, const QString& sql) {
    ServerDatabaseBuilder builder(QDir(testRoot()).filePath(file));
    auto transaction = builder.db().beginTransaction();
    SampleCompanyGenerator(*transaction, {seed, 150, 30, 10, QDate(2025, 3, 14)}).generate();
    transaction->commit();
    return builder.db().select(sql);
}
} // namespace

TEST(SampleCompanyGeneratorTest, TheSameSeedAndDayGiveTheSameCompany) {
    for (const char* sql :
         {"SELECT * FROM Articoli ORDER BY codice", "SELECT * FROM ClientiFornitori ORDER BY fullKey",
          "SELECT * FROM Scadenze ORDER BY serialeScad, numeroScad",
          "SELECT * FROM Lotti ORDER BY articolo, codice"}) {
        const auto first = generatedRows("first.sqlite", 5, sql);
        EXPECT_FALSE(first.isEmpty()) << sql;
        EXPECT_EQ(first, generatedRows("second.sqlite", 5, sql)) << sql;
        // A different seed must change the rows too, or a generator that ignored its seed would
        // pass.
        EXPECT_NE(first, generatedRows("other.sqlite", 6, sql)) << sql;
        // The next query builds its companies under the same file names, so the old ones are
        // removed first.
        for (const char* file : {"first.sqlite", "second.sqlite", "other.sqlite"})
            QFile::remove(QDir(testRoot()).filePath(file));
    }
}

TEST(SampleCompanyGeneratorTest, CodesCarryValidCheckDigits) {
    const auto parties = generatedRows("vat.sqlite", 3, "SELECT partitaIVA FROM ClientiFornitori");
    // The 30 and 10 given to the generator.
    ASSERT_EQ(parties.size(), 40);
    for (const auto& party : parties) {
        const QString vat = party.value("partitaIVA").toString();
        ASSERT_EQ(vat.size(), 11) << vat.toStdString();
        EXPECT_EQ(QString::number(SampleVocabulary::partitaIVACheckDigit(vat.left(10))), vat.right(1));
    }
    const auto barcodes = generatedRows("ean.sqlite", 3, "SELECT barcode FROM Barcodes");
    for (const auto& row : barcodes) {
        const QString barcode = row.value("barcode").toString();
        EXPECT_EQ(SampleVocabulary::ean13(barcode.left(12)), barcode);
    }
}

TEST(SampleVocabularyTest, CheckDigitsFollowTheirRules) {
    // Worked by hand: odd positions summed, even ones doubled (less nine above nine).
    EXPECT_EQ(SampleVocabulary::partitaIVACheckDigit("0123456789"), 7);
    // Odd positions give 1+3+5+7+9 = 25, even ones 4+8+3+7+0 = 22; 47 needs 3 to reach 50.
    EXPECT_EQ(SampleVocabulary::partitaIVACheckDigit("1234567890"), 3);
    // A sum already at a multiple of ten gives 0, not 10.
    EXPECT_EQ(SampleVocabulary::partitaIVACheckDigit("0000000000"), 0);
    // Weights 1 and 3 in turn give 89, so the last digit is 1.
    EXPECT_EQ(SampleVocabulary::ean13("400638133393"), "4006381333931");
    EXPECT_EQ(SampleVocabulary::ean13("978020137962"), "9780201379624");
}
