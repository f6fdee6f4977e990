#pragma once

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <functional>

// The last row of the company list: "Aggiungi una nuova azienda". A tap opens the company dialog
// and stores the new company, after which the list is drawn again.
class AddNewItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 8;
    static constexpr int tileHeight = 56;
    static constexpr int radius = 12;

    explicit AddNewItem(std::function<void()> redrawList, QWidget* parent = nullptr);

    QPushButton* tile() const { return m_tile; }

private:
    QCoro::Task<> addCompany();

    std::function<void()> m_redrawList;
    QPushButton* m_tile;
};
