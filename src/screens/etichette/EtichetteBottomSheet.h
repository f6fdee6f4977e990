#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

// "Opzioni stampa etichette": print the labels not printed yet or all of them, choose the label
// report, or empty the list. The sheet closes with the chosen action, "Azzera" only once confirmed.
class EtichetteBottomSheet : public QWidget {
    Q_OBJECT
public:
    enum class Action { Stampa, StampaTutte, Azzera };

    static inline const QColor azzeraColor = QColor::fromRgba(0xFFF44336);

    explicit EtichetteBottomSheet(QWidget* parent = nullptr);

    // Shows the sheet over the context's window; the chosen action, none when it was closed otherwise.
    static QCoro::Task<std::optional<Action>> show(QWidget* context);

private:
    QWidget* entry(const QString& name, const QString& text, Action action, const QString& color = {});
    QCoro::Task<> azzera();
};
