#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class ViewContext;

// The copy of the open company database that the maker's cloud keeps for the installation: the
// database file zipped on a worker and uploaded. The archive holds all the company's data, so it is
// deleted once the upload has ended, whatever its outcome.
class DatabaseBackup {
public:
    // Behind the waiting dialog: zips and uploads, then a green toast; any failure closes the dialog
    // with the red toast "Si è verificato un problema", without its reason.
    static QCoro::Task<> sendDatabaseWithUI(ViewContext& context);

    // Writes "database_<companyPath>.zip" in the folder with the database file as its only entry and
    // gives its path; none when it could not be written.
    static std::optional<QString> compressDatabase(const QString& tempDir, const QString& databaseFile,
                                                   const QString& companyPath);
};
