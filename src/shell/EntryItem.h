#pragma once

#include "core/Company.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class ActionSlidable;
class QLabel;
class QPushButton;
class QStackedLayout;

// A company row of the company selection list: the company's description over its host, with
// "Modifica" and "Elimina" behind a swipe. A tap opens the company and shows the PIN page; until that
// page is gone the row shows a progress indicator and the whole list ignores taps.
class EntryItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 8;
    static constexpr int tileHeight = 64;
    static constexpr int radius = 12;
    // Forced full downloads in one opening; one that still brings no parameters is not repeated.
    static constexpr int maxForcedDownloads = 1;

    // What the row may ask of its list.
    struct ListCallbacks {
        std::function<void()> markBusy;
        std::function<void()> markIdle;
        std::function<void()> redraw;
    };

    EntryItem(Company company, ListCallbacks list, QWidget* parent = nullptr);

    const Company& company() const { return m_company; }
    // The list drew this row again for the company now in its place.
    void setCompany(Company company);
    // The list's busy flag, handed over at every drawing.
    void setListBusy(bool busy) { m_listBusy = busy; }
    // The row's own busy flag: its company is being opened.
    bool isBusy() const { return m_busy; }

    ActionSlidable* slidable() const { return m_slidable; }
    QPushButton* tile() const { return m_tile; }

private:
    void buildTiles();
    QCoro::Task<> tap();
    QCoro::Task<> openDatabase(Company company);
    QCoro::Task<> validateAndConfirm();
    QCoro::Task<> internalValidateParamsAndConfirm();
    QCoro::Task<> edit();
    QCoro::Task<> removeCompany(QString name, QString path);
    void setBusy(bool busy);

    Company m_company;
    ListCallbacks m_list;
    bool m_busy = false;
    bool m_listBusy = false;
    QStackedLayout* m_stack;
    QWidget* m_waiting;
    ActionSlidable* m_slidable;
    QPushButton* m_tile;
    QLabel* m_title;
    QLabel* m_host;
};
