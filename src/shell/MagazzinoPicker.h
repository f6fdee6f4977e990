#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class Params;
class QComboBox;
class QLabel;

// The drawer's choice of the current warehouse: every warehouse by description, the current one
// selected (the one chosen before, else the parameters' default). Each reload asks the database again;
// until the answer comes it reads "Attendere...", and "Nessun magazzino" when there is none or the
// query failed.
class MagazzinoPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxHeight = 20;

    explicit MagazzinoPicker(QWidget* parent = nullptr);

    void reload();

    QComboBox* combo() const { return m_combo; }
    // The text shown instead of the list, or empty while the list shows.
    QString message() const;

private:
    QCoro::Task<> load(int generation);
    void showMessage(const QString& text);
    void choose(int index);
    // Holds the parameters while the change is stored.
    static QCoro::Task<> change(QPointer<QWidget> where, std::shared_ptr<Params> params, QString code);

    QLabel* m_message;
    QComboBox* m_combo;
    int m_generation = 0;
};
