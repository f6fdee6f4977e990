#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class Company;
class ViewContext;

// Opening and leaving a company: its database, its parameters and the services that run while they
// are open (the ERP client, the image cache, the synchroniser).
class CompanySession {
public:
    // Registers with the lower layers what they start, stop and ask of this one; once at start-up.
    static void install();

    // Opens the company database of the file name and then the company's parameters; gives whether the
    // database opened, whatever the parameters gave. Failures reach the caller, which closes the
    // previous company (closeDatabase, then Params::close) before calling.
    static QCoro::Task<bool> openDatabase(QString fileName, Company company);
    // Closes the open company database; nothing when none is open.
    static void closeDatabase();
    // Leaves the company: drops the parameters and their services, closes the database, announces the
    // logout and starts again from the company selection with no page to go back to.
    static QCoro::Task<> handleOnQuit(ViewContext& context);
};
