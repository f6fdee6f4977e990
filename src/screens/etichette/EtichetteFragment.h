#pragma once

#include "models/Etichette.h"
#include "screens/dispositivi/ScanListFragment.h"

#include <QCoro/QCoroTask>

// "Etichette": the article labels waiting to be printed, newest first, printed ones in green. A scan or
// a picked article adds a label (one at once in quick mode, else as many as the editor says); the options
// sheet prints them, chooses the label report and empties the list.
class EtichetteFragment : public ScanListFragment<Etichette> {
    Q_OBJECT
public:
    static inline const QColor quickOnColor = QColor::fromRgba(0xFFF2943E);

    explicit EtichetteFragment(BaseListFragment view, QWidget* parent = nullptr);

    bool isQuickMode() const { return m_quick; }

    QString titleText() const override { return QStringLiteral("Etichette"); }
    bool searchIcon() const override { return false; }
    QList<QWidget*> buildActions() override;
    // "Stampa" gives the labels not printed yet, "Stampa tutte" every label of the list.
    QCoro::Task<> print(bool all);
    QCoro::Task<> clear();
    QCoro::Task<> showOptions();

protected:
    std::unique_ptr<ListModelBloc<Etichette>> createModelsBloc() override;
    QWidget* buildItem(const Etichette& item) override;
    // One label at once in quick mode, else as many as the editor says.
    QCoro::Task<> onArticolo(Articoli articolo) override;

private:
    QCoro::Task<> remove(qint64 id);

    bool m_quick = false;
};
