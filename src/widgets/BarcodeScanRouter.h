#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// One scan, one handler: each BarcodeScannedEvent goes only to the front-most listener that is shown,
// so that a page hidden behind another, or covered by a dialog or a full page, never acts on a code
// meant for what the user is looking at. A scan that no listener in front takes is refused with the
// error sound and a message, never lost without a word.
class BarcodeScanRouter {
public:
    using Handler = std::function<void(const QString& barcode)>;
    // Shows the text where the user looks; the layer that shows messages sets it.
    using RefusalNotice = std::function<void(const QString& text)>;

    static inline const QString refusalText = QStringLiteral("Qui non si leggono codici a barre");
    static inline const QString waitText =
        QStringLiteral("Codice non letto: attendere la fine della lettura precedente");

    // The listening of one owner; it ends when cancelled or destroyed, or when the owner is destroyed.
    class Subscription {
    public:
        struct Listener {
            QPointer<QWidget> owner;
            Handler handler;
            // Whether the owner reads codes now; always, when none.
            std::function<bool()> reads;
            // Whether the owner is still busy with the last code; never, when none.
            std::function<bool()> busy;
        };

        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { cancel(); }
        void cancel();
        bool isActive() const { return m_listener != nullptr; }

    private:
        friend class BarcodeScanRouter;
        explicit Subscription(std::unique_ptr<Listener> listener);
        std::unique_ptr<Listener> m_listener;
    };

    // A listener that does not read codes at the moment (`reads` false) is passed over as if it were not;
    // one still busy with the last code (`busy` true) is not handed the next: it is refused, saying to wait.
    [[nodiscard]] static Subscription listen(QWidget* owner, Handler handler,
                                             std::function<bool()> reads = {},
                                             std::function<bool()> busy = {});

    static void setRefusalNotice(RefusalNotice notice);

    // From now on every scan announced on the event bus is delivered or refused, even before anything
    // listens.
    static void listenToTheBus();

    // Shown, and not wholly covered by anything drawn above it in its window (toasts and fading
    // pictures, which take no input, do not count).
    static bool isInFront(const QWidget* widget);

    // The error sound, and the text where the user looks.
    static void refuse(const QString& text);

    // Whether a scan now would reach a listener, rather than be refused for want of one.
    static bool listensNow();

private:
    static void deliver(const QString& barcode);
    // The listener a scan now goes to; none when nothing in front listens.
    static const Subscription::Listener* chosen();
    // Of two listeners shown: the one holding the keyboard focus, else the one drawn above.
    static bool isPreferred(const QWidget* candidate, const QWidget* current);
    static bool isDrawnAbove(const QWidget* candidate, const QWidget* current);
};
