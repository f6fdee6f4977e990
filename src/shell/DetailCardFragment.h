#pragma once

#include "shell/BaseAppBarFragment.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class EditableDetailState;
class ViewContext;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The card page of an editable detail: a scrolling column of cells drawn again on every change, whose
// taps act only while the screen edits. Its left icon closes the editing or the screen through the
// screen's back handling; back while editing a stored record drops the changes and stays.
class DetailCardFragment : public BaseAppBarFragment {
    Q_OBJECT
public:
    DetailCardFragment(BaseFragment view, EditableDetailState& detail, QWidget* parent = nullptr);

    QWidget* buildLeftIcon() override;
    QCoro::Task<bool> onWillPopCallback() override;
    QCoro::Task<> _cancelEditing();

    // Draws the card again for the record shown.
    void redraw();
    // Puts a new white column of cells, made by `build`, into the scroll area in place of the old one,
    // at the same scroll position.
    static void replaceCells(QScrollArea* scroll, const std::function<void(QVBoxLayout*)>& build);

    // Sends the record being edited; on success the screen leaves editing or closes.
    virtual QCoro::Task<> _confirm() = 0;

protected:
    // The code of the record picked from the table's selection page.
    template <typename T> static QCoro::Task<std::optional<QString>> pickCode(ViewContext& context) {
        auto picking = T::showSelect(context);
        const std::optional<T> picked = co_await std::move(picking);
        if (!picked)
            co_return std::nullopt;
        co_return picked->codice;
    }

    // The app-bar actions "CONFERMA" (runs _confirm) and "MODIFICA" (starts editing).
    QToolButton* confirmAction();
    QToolButton* modifyAction();
    // The cells of the record shown, top to bottom.
    virtual void buildCells(QVBoxLayout* column) = 0;
    // `tap` runs only while editing.
    std::function<void()> whileEditing(std::function<void()> tap);

    QWidget* buildHasData() override;

    EditableDetailState& m_detail;

private:
    QCoro::Task<> startEditing();

    QPointer<QScrollArea> m_scroll;
};
