#pragma once

#include "screens/clienti/DestDiverseFragment.h"
#include "shell/BaseAppBarFragment.h"

#include <QPointer>

class ClientiFornitoriDetails;

// The destinations page of the party detail: the party's destinations, embedded, under the frame's
// default title with the party's name as subtitle. The list is made when the page is first shown.
class DestinazioniPage : public BaseAppBarFragment {
    Q_OBJECT
public:
    DestinazioniPage(BaseFragment view, ClientiFornitoriDetails& details, QWidget* parent = nullptr);

    QString subtitleText() const override;
    bool backIcon() const override { return true; }
    DestDiverseFragment* list() const { return m_list; }

protected:
    QWidget* buildHasData() override;

private:
    ClientiFornitoriDetails& m_details;
    QPointer<DestDiverseFragment> m_list;
};
