#pragma once

#include "shell/BaseState.h"

#include <QPointer>
#include <QString>

class ScaffoldBloc;

// A screen shown inside a frame that publishes its app bar (title and subtitle, no actions, no
// leading control, no filters drawer) through the frame's ScaffoldBloc once it has been laid out for
// the first time, and again on refreshAppBar. Without a bloc it publishes nothing.
class AppBarScreen : public BaseState {
    Q_OBJECT
public:
    static inline const QString defaultTitle = QStringLiteral("Orvane Mobile");

    explicit AppBarScreen(ScaffoldBloc* scaffoldBloc, QString title = defaultTitle,
                          QWidget* parent = nullptr);

    virtual QString titleText() const { return m_title; }
    virtual QString subtitleText() const { return QString(); }

    // Nothing while the screen is not shown.
    void refreshAppBar();

protected:
    void afterFirstLayout() override { refreshAppBar(); }

private:
    QPointer<ScaffoldBloc> m_scaffoldBloc;
    QString m_title;
};
