#pragma once

#include "core/EventBus.h"
#include "models/VerificheDoc.h"
#include "screens/dispositivi/BarcodeSearchTextField.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "shell/BaseFragmentStateList.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class BackGuard;

// The count of one goods verification: its lines by state, each scanned code counting or adding a line
// (through the row editor, or one piece at once in quick mode), a tap editing a line, a swipe marking
// it not findable or removing an extra one, and the send to the ERP server. It closes its page with
// a DetailResult holding the verification.
class VerificheDocDetails : public BaseFragmentStateList<VerificheDocDetail> {
    Q_OBJECT
public:
    static constexpr int detailKind = 6;

    VerificheDocDetails(BaseListFragment view, std::shared_ptr<VerificheDoc> verifica,
                        QWidget* parent = nullptr);
    ~VerificheDocDetails() override;

    const VerificheDoc& verifica() const { return *m_verifica; }
    // Counted and sent only while IN_VERIFICA; read-only otherwise.
    bool editable() const;
    bool isBusy() const { return m_busy; }
    bool quickMode() const { return m_quick; }
    BarcodeSearchTextField* scanBar() const { return m_scanBar; }
    RawBarcodeScan* capture() const { return m_capture; }

    // The entry of every code (scan bar, camera, picked article, keyboard wedge); dropped while busy.
    void onBarcodeEx(const QString& code, const std::optional<Articoli>& articolo = std::nullopt);
    // Asks to leave as the back key does.
    void requestBack();

    QString titleText() const override;
    QString subtitleText() const override;
    bool searchIcon() const override { return false; }
    QWidget* buildLeftIcon() override;
    QList<QWidget*> buildActions() override;
    void onBarcodeScanned(const QString& barcode) override;
    bool readsBarcodes() const override;
    bool busyWithBarcode() const override { return m_busy; }
    QCoro::Task<bool> onWillPopCallback() override;

protected:
    std::unique_ptr<ListModelBloc<VerificheDocDetail>> createModelsBloc() override;
    QWidget* buildItem(const VerificheDocDetail& item) override;
    QWidget* buildSeparator(const VerificheDocDetail&) override;
    QWidget* buildHasData() override;
    void initEventBus() override;
    void doneEventBus() override;

private:
    QWidget* actionButton(const QString& name, const QIcon& icon, void (VerificheDocDetails::*action)());
    QCoro::Task<> handleCode(QString code, std::optional<Articoli> articolo);
    QCoro::Task<> newRow(QString code, std::optional<Articoli> articolo);
    QCoro::Task<> editRow(QString guid);
    QCoro::Task<> changeRow(std::optional<VerificheDocDetail> line);
    QCoro::Task<bool> askNonRilevabile();
    QCoro::Task<> swiped(QString guid);
    void redrawList();
    void onFindValueChanged(const QString& text);
    void onDetailChanged();
    void updateOverlay();
    void checkFocus();
    void toggleQuick();
    void showNoteInterne();
    void send();
    QCoro::Task<> sendVerifica();
    QCoro::Task<> postReturn(bool removed);
    std::optional<VerificheDocDetail> loadedLine(const QString& guid) const;

    std::shared_ptr<VerificheDoc> m_verifica;
    bool m_busy = false;
    bool m_quick = false;
    QString m_searchText;
    QPointer<QWidget> m_body;
    QPointer<BackGuard> m_guard;
    QPointer<RawBarcodeScan> m_capture;
    QPointer<BarcodeSearchTextField> m_scanBar;
    EventSubscription m_changedVerifica;
    QMetaObject::Connection m_focusFollower;
};
