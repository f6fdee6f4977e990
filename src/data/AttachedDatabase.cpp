#include "data/AttachedDatabase.h"

#include "data/SqliteConnection.h"
#include "data/SqliteStatement.h"

#include <QDebug>
#include <QUrl>

namespace {
void run(SqliteConnection& connection, const QString& sql, const QVariantList& values = {}) {
    SqliteStatement statement(connection.writeHandle(), sql);
    statement.bind(values);
    statement.step();
}
} // namespace

AttachedDatabase::AttachedDatabase(std::shared_ptr<SqliteConnection> connection, const QString& fileName,
                                   QString schema)
    : m_connection(std::move(connection)), m_schema(std::move(schema)) {
    // Read-only, so that a commit of the connection never spans two files (no super-journal to be left
    // behind by a crash) and nothing can write into the attached file.
    QUrl uri = QUrl::fromLocalFile(fileName);
    uri.setQuery(QStringLiteral("mode=ro"));
    run(*m_connection, QStringLiteral("ATTACH DATABASE ? AS %1").arg(m_schema),
        {uri.toString(QUrl::FullyEncoded)});
}

AttachedDatabase::~AttachedDatabase() {
    try {
        run(*m_connection, QStringLiteral("DETACH DATABASE %1").arg(m_schema));
    } catch (const std::exception& error) {
        qDebug().noquote() << "Detach of" << m_schema << "failed:" << error.what();
    }
}
