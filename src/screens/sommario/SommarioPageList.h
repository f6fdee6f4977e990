#pragma once

#include "models/Sommario.h"
#include "shell/BaseFragmentStateList.h"

// A list page of the daily summary: the open rows of one kind (1 documents issued, 2 cash-ins,
// 3 documents received, 4 payments), oldest first. A cash-in or payment row opens its registration.
class SommarioPageList : public BaseFragmentStateList<Sommario> {
    Q_OBJECT
public:
    // The detail host's kind of cash-ins and payments.
    static constexpr int incassoPagamentoDetailKind = 5;

    // Throws for an index outside 1 to 4.
    explicit SommarioPageList(int index, QWidget* parent = nullptr);

    // The kind of row the page lists.
    static QString tipoOf(int index);

    int index() const { return m_index; }
    bool searchIcon() const override { return false; }

    void onItemSelected(const Sommario& item);

protected:
    std::unique_ptr<ListModelBloc<Sommario>> createModelsBloc() override;
    QWidget* buildItem(const Sommario& item) override;

private:
    QCoro::Task<> _goToDetailIncPag(Sommario item);

    int m_index;
};
