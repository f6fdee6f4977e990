#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>

// One write statement in a transaction of its own on the open company database (DatabaseInvalidError when
// none is open), so that it never joins the paused transaction of another operation.
class SingleWrite {
public:
    // Gives the number of rows changed.
    static QCoro::Task<int> execute(QString sql, QVariantList values);
};
