#pragma once

#include "VerificheFixture.h"

class Scaffold;
class ScaffoldBloc;
class VerificheDocFragment;
class VerificheDocListItem;

// The verification screens' fixture with a page frame in the window, where the drawer page "Verifiche
// documenti" shows.
class VerificheListFixture : public VerificheFixture {
protected:
    VerificheListFixture();
    ~VerificheListFixture() override;

    // The drawer page as the shell builds it, loaded.
    VerificheDocFragment* showList(int width = 400);
    // The guids of the verification rows the widget shows, top to bottom: by default the list's.
    QStringList listGuids(QWidget* within = nullptr) const;
    VerificheDocListItem* listRow(const QString& guid, QWidget* within = nullptr) const;
    // A verification the server offers, with one line.
    void offer(const QString& guid, const QString& ragSociale = QStringLiteral("Rossi Srl"));

    Scaffold* scaffold;
    std::unique_ptr<ScaffoldBloc> bloc;
    VerificheDocFragment* list = nullptr;
};
