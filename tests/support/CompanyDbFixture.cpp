/*
 * Gives a test an open company database with shortcuts to insert, read and count rows, and can
 * also build a database file at an older schema version. The connection is shared with
 * OVMDatabase, whose state is reset when the fixture goes.
 */
#include "support/CompanyDbFixture.h"

#include "data/DatabaseMigration.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <stdexcept>

CompanyDbFixture::CompanyDbFixture(QString name) : m_name(std::move(name)) {
    if (!OVMDatabase::open(m_name))
        throw std::runtime_error("The company database did not open");
    m_db = OVMDatabase::db();
}

CompanyDbFixture::~CompanyDbFixture() {
    OVMDatabase::resetForTests();
}

SqliteConnection& CompanyDbFixture::db() {
    return *m_db;
}

qint64 CompanyDbFixture::insert(const QString& table, const QVariantMap& row) {
    return m_db->insertRow(table, row);
}

QList<QVariantMap> CompanyDbFixture::rows(const QString& table, const QString& orderBy) {
    // SQL cannot bind table or column names as parameters, so both are put into the text and must
    // be valid SQL as given.
    return m_db->select(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy));
}

int CompanyDbFixture::count(const QString& table) {
    return m_db->selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))->toInt();
}

void CompanyDbFixture::createAtVersion(const QString& name, int version) {
    const auto connection = SqliteConnection::open(OVMDatabase::initDb(name));
    // Schema and version number are written before the same commit, so the file does not end up
    // with tables that its version does not match.
    auto transaction = connection->beginTransaction(SqliteConnection::TransactionKind::Exclusive);
    DatabaseMigration::upgradeDb(*transaction, 0, version);
    connection->setUserVersion(version);
    transaction->commit();
}
