#pragma once

#include "core/EventBus.h"
#include "shell/BaseFragment.h"
#include "shell/BaseState.h"
#include "widgets/BarcodeScanRouter.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

class QVBoxLayout;

// The common frame of every screen shown inside a page: the hooks a screen fills in, the body by the
// screen's marks (error, waiting, data), and the event-bus subscriptions every screen makes. The
// body is built again by rebuild(), as a change of state asks.
class BaseFragmentState : public BaseState {
    Q_OBJECT
public:
    static inline const QString defaultTitle = QStringLiteral("Orvane Mobile");

    explicit BaseFragmentState(BaseFragment view, QWidget* parent = nullptr);

    const BaseFragment& view() const { return m_view; }
    bool isWaiting() const { return m_waiting; }
    bool hasError() const { return m_error; }

    virtual QString titleText() const { return defaultTitle; }
    virtual QString subtitleText() const { return QString(); }
    // Shown in place of the title and subtitle; a new widget for each publication.
    virtual QWidget* titleWidget() { return nullptr; }
    virtual QColor backgroundColor() const { return Qt::white; }
    virtual bool backIcon() const { return false; }
    // A back button when backIcon is true; a new widget for each publication.
    virtual QWidget* buildLeftIcon();
    virtual QList<QWidget*> buildActions() { return {}; }
    // The filters drawer of the page; none by default.
    virtual QWidget* buildRightDrawer() { return nullptr; }
    virtual QCoro::Task<bool> loadData();
    virtual void onBarcodeScanned(const QString& barcode);
    // Whether the screen reads scanned codes now: a scan in front of one that does not is refused.
    virtual bool readsBarcodes() const { return false; }
    // Whether it is still busy with the last code it read: the next one is refused, saying to wait.
    virtual bool busyWithBarcode() const { return false; }
    virtual void filtersChanged() {}
    virtual void refreshAppBar() {}
    // May the user leave the screen?
    virtual QCoro::Task<bool> onWillPopCallback();
    virtual void onFirstLayout();

    QWidget* buildWaiting() const;
    QWidget* buildHasError() const;

    // Builds the body again from the marks.
    void rebuild();
    // The page that shows the screen: whether it is still shown.
    bool mounted() const;

protected:
    // The data body; called by rebuild while neither mark is set.
    virtual QWidget* buildHasData() = 0;

    void initEventBus() override;
    void doneEventBus() override;
    void afterFirstLayout() override { onFirstLayout(); }

private:
    QCoro::Task<> runLoadData();

    BaseFragment m_view;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
    bool m_waiting = false;
    bool m_error = false;
    bool m_tornDown = false;
    EventSubscription m_databaseUpdated;
    EventSubscription m_showExtraChanged;
    EventSubscription m_magazzinoChanged;
    BarcodeScanRouter::Subscription m_barcodeScanned;
};
