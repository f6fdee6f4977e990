#include "data/AttachedDatabase.h"

#include "data/SqliteConnection.h"

#include <QDebug>

AttachedDatabase::AttachedDatabase(std::shared_ptr<SqliteConnection> connection, const QString& fileName,
                                   QString schema)
    : m_connection(std::move(connection)), m_schema(std::move(schema)) {
    m_connection->execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(m_schema), {fileName});
}

AttachedDatabase::~AttachedDatabase() {
    try {
        m_connection->execute(QStringLiteral("DETACH DATABASE %1").arg(m_schema));
    } catch (const std::exception& error) {
        qDebug().noquote() << "Detach of" << m_schema << "failed:" << error.what();
    }
}
