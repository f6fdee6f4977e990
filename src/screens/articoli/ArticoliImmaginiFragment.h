#pragma once

#include "models/Articoli.h"
#include "models/Images.h"
#include "shell/BaseAppBarFragment.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class ArticoliImagesPager;
class CameraFab;
class FadeVisibility;

// "Immagini": the article's pictures one per page, each zoomable, and the camera button that uploads a
// picture of the device to the ERP server as a new image of the article, kept here too so that it
// shows at once.
class ArticoliImmaginiFragment : public BaseAppBarFragment {
    Q_OBJECT
public:
    static inline const QString emptyMessage = QStringLiteral("Nessuna immagine");
    static inline const QString sentMessage = QStringLiteral("Immagine inviata con successo");
    static inline const QString refusedMessage =
        QStringLiteral("Si è verificato un errore durante l'invio dell'immagine");
    static inline const QString failedMessage =
        QStringLiteral("Si è verificato un errore durante l'inizializzione del processo di invio");

    ArticoliImmaginiFragment(Articoli articolo, BaseFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Immagini"); }
    // Back to where the article was opened, as from its other pages.
    bool backIcon() const override { return true; }
    QCoro::Task<bool> loadData() override;

    // Uploads the picture and, once the server took it, stores it as the article's newest image.
    QCoro::Task<> sendImageToServer(QString path);

    const Articoli& articolo() const { return m_articolo; }
    // The pages while the article has images, else null.
    ArticoliImagesPager* pager() const;
    // The camera button while it is shown, else null.
    CameraFab* cameraFab() const;

protected:
    QWidget* buildHasData() override;

private:
    QCoro::Task<> reload();
    // Whether the picture was sent; what went wrong was reported and shown.
    static QCoro::Task<bool> upload(QWidget* window, QString codice, QString path);
    void toggleCameraFab();

    Articoli m_articolo;
    std::optional<QList<Images>> m_images;
    bool m_showCameraFab = true;
    QPointer<ArticoliImagesPager> m_pager;
    QPointer<QWidget> m_fabSlot;
    QPointer<FadeVisibility> m_fabFade;
};
