#pragma once

#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QStackedLayout;

// A picture read through the company's image cache by its key. While it loads it shows the placeholder
// (or nothing), then fades the picture in; a picture that cannot be had shows the failure element.
class ArticoliCachedImage : public QWidget {
    Q_OBJECT
public:
    // Cover fills the area, Contain fits inside it, Zoomable fits inside a zoomable view.
    enum class Fit { Cover, Contain, Zoomable };
    // The grey image icon, or the no-image picture.
    enum class Failure { Icon, Picture };

    static constexpr int fadeMs = 100;
    static constexpr int iconSize = 40;

    ArticoliCachedImage(QString key, Fit fit, Failure failure, bool placeholder, QWidget* parent = nullptr);

    // What a single tap on the zoomable picture does; set before the picture shows.
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    // "loading", "shown" or "failed".
    QString status() const { return m_status; }
    // The grey image icon used when there is no picture to look up.
    static QWidget* buildIcon();
    static QWidget* buildFailure(Failure failure);

Q_SIGNALS:
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load(QString key);
    void show(QWidget* content);

    Fit m_fit;
    std::function<void()> m_onTap;
    Failure m_failure;
    QString m_status = QStringLiteral("loading");
    QPixmap m_pixmap;
    QStackedLayout* m_stack;
};
