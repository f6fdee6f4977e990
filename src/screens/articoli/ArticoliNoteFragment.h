#pragma once

#include "models/Articoli.h"
#include "shell/BaseAppBarFragment.h"

// The "Note" page of an article: its notes text, scrolling when long.
class ArticoliNoteFragment : public BaseAppBarFragment {
    Q_OBJECT
public:
    ArticoliNoteFragment(Articoli articolo, BaseFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Note"); }
    QString subtitleText() const override { return m_articolo.descrizioneEx(); }
    // Back to where the article was opened, as from its other pages.
    bool backIcon() const override { return true; }

protected:
    QWidget* buildHasData() override;

private:
    Articoli m_articolo;
};
