#pragma once

#include "shell/BaseFragmentStateList.h"

#include <QApplication>
#include <QFile>
#include <QLabel>

// What the scrolling benchmarks share: a list frame of 50 000 plain label rows, all in one page, the
// resident memory and one pass of the event loop.
struct PlainLabel {
    int n = 0;
    bool operator==(const PlainLabel&) const = default;
};

class PlainLabelList : public BaseFragmentStateList<PlainLabel> {
public:
    static constexpr int rowCount = 50000;

    PlainLabelList(BaseListFragment view, int rowHeight)
        : BaseFragmentStateList<PlainLabel>(view), m_rowHeight(rowHeight) {}

protected:
    std::unique_ptr<ListModelBloc<PlainLabel>> createModelsBloc() override {
        return std::make_unique<ListModelBloc<PlainLabel>>(&readAll, QVariantMap(), true);
    }
    QWidget* buildItem(const PlainLabel& item) override {
        auto* row = new QLabel(QStringLiteral("Riga %1").arg(item.n));
        row->setFixedHeight(m_rowHeight);
        return row;
    }

private:
    static QCoro::Task<QList<PlainLabel>> readAll(QString, QVariantMap, int, int) {
        QList<PlainLabel> rows;
        rows.reserve(rowCount);
        for (int n = 0; n < rowCount; ++n)
            rows.append(PlainLabel{n});
        co_return rows;
    }

    int m_rowHeight;
};

inline double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// What one pass of the event loop does: events, then the cells dropped during it are deleted.
inline void onePass() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
