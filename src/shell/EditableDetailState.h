#pragma once

#include "shell/BaseFragmentState.h"
#include "widgets/BottomNavigationBar.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <any>

class BackGuard;
class QVariantAnimation;

// A detail screen whose pages are chosen with a bottom bar and whose record is edited on its card: the
// page area over the bar on white, the bar sliding away while the screen edits, all inside the back
// guard, which asks the screen before it closes.
class EditableDetailState : public BaseFragmentState {
    Q_OBJECT
public:
    static constexpr int navigationAnimationMs = 200;

    using BaseFragmentState::BaseFragmentState;

    virtual bool editing() const = 0;
    // Whether the record shown was never stored: back then closes the screen instead of the editing.
    virtual bool editingNew() const = 0;
    virtual QCoro::Task<> beginEditing() = 0;
    // Unless cancelling, the edit copy is copied into the screen's record; either way editing ends.
    virtual QCoro::Task<> endEditing(bool cancel) = 0;

    BottomNavigationBar* navigationBar() const { return m_bar; }
    // Asks the page shown whether the screen may close, and closes it with leaveResult().
    void requestBack();

protected:
    // The frame around `pageArea`, the bar hidden at once when the screen starts in editing.
    void buildFrame(QWidget* pageArea, QList<BottomNavigationBar::Item> items);
    // Slides the bar in or out as the editing flag says.
    void showBar();
    // What closing gives back.
    virtual std::any leaveResult() const = 0;

    QWidget* buildHasData() override;

private:
    QPointer<BackGuard> m_guard;
    QWidget* m_barHolder = nullptr;
    BottomNavigationBar* m_bar = nullptr;
    QVariantAnimation* m_barAnimation = nullptr;
};
