#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class ViewContext;

// The copy of the open company database that the maker's cloud keeps for the installation: a snapshot
// of the whole database, zipped on a worker and uploaded. Snapshot and archive hold all the company's
// data, so they are written in a folder only the user can read (BackupFolder) and deleted once the upload
// has ended, whatever its outcome.
class DatabaseBackup {
public:
    // Behind the waiting dialog: zips and uploads, then a green toast; any failure closes the dialog
    // with the red toast "Si è verificato un problema", without its reason.
    static QCoro::Task<> sendDatabaseWithUI(ViewContext& context);
};
