#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

class SqliteConnection;

// Opens, through OVMDatabase, a company database at the current schema in the test's temporary root,
// built by the project's own migrations; closes it again when destroyed.
class CompanyDbFixture {
public:
    explicit CompanyDbFixture(QString name = QStringLiteral("azienda test"));
    ~CompanyDbFixture();
    CompanyDbFixture(const CompanyDbFixture&) = delete;
    CompanyDbFixture& operator=(const CompanyDbFixture&) = delete;

    const QString& name() const { return m_name; }
    SqliteConnection& db();

    // Inserts one row (keys are columns); gives its row id.
    qint64 insert(const QString& table, const QVariantMap& row);
    QList<QVariantMap> rows(const QString& table, const QString& orderBy = QStringLiteral("rowid"));
    int count(const QString& table);

    // Creates the named company's file with scripts 1..version applied, without opening it through
    // OVMDatabase (to test upgrades).
    static void createAtVersion(const QString& name, int version);

private:
    QString m_name;
    std::shared_ptr<SqliteConnection> m_db;
};
