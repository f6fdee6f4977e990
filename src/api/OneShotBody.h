#pragma once

#include <QByteArray>
#include <QIODevice>

// A request body that is read from start to end once and never rewound. Qt repeats a request by
// itself when a kept-alive connection closes before the answer, after rewinding its body; this body
// refuses, so Qt fails the request instead and a non-idempotent request reaches the server at most
// once per attempt.
class OneShotBody : public QIODevice {
    Q_OBJECT
public:
    explicit OneShotBody(QByteArray data);

    qint64 size() const override { return m_data.size(); }
    bool seek(qint64) override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
};
