#pragma once

#include "core/EventBus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

// A key that a field cannot take (a letter or a sign in a number) is refused with the error sound. When
// the field refuses it, it cannot yet tell a person's key from a key of a keyboard-wedge scanner's code,
// which the scan refuses as a whole, with a sound of its own: the sound, and what the field says about the
// refusal, wait until the run of keys is over, and come to nothing when the run was a scan.
class KeyRefusal : public QObject {
    Q_OBJECT
public:
    // How long after the last key of a run the refusals in it are told: once its silence has judged it.
    static std::chrono::milliseconds settleAfter();

    // The key just refused by `field`: unless it proves a scanner's, the error sound plays and then `tell`
    // runs, while the field lives.
    static void refuse(QWidget* field, std::function<void()> tell = {});
    // A key that a widget took before any other saw it (a pad's): it extends the run, or ends it when only
    // a person presses it.
    static void heard(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Refused {
        QPointer<QWidget> field;
        std::function<void()> tell;
    };

    KeyRefusal();
    static KeyRefusal& instance();

    void hear(const QKeyEvent& key);
    // The run is a person's: the refusals in it are told.
    void settle();
    void drop();
    void watchKeys(bool watch);

    std::vector<Refused> m_pending;
    QTimer m_quiet;
    QElapsedTimer m_sinceKey;
    bool m_watching = false;
    EventSubscription m_scans;
};
