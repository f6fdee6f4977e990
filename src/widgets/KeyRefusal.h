#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

// A key that a field cannot take (a letter or a sign in a number) is refused with the error sound. When
// the field refuses it, the key may still prove one of a keyboard-wedge scanner's code, which the scan
// refuses as a whole with a sound of its own: the sound, and what the field says about the refusal, wait
// until the scan watch has judged the run of keys, and come to nothing when it was a scan. The refusals of
// one run make one sound.
class KeyRefusal {
public:
    // The key just refused by `field`; `tell` runs after the sound, while the field lives.
    static void refuse(QWidget* field, std::function<void()> tell = {});

private:
    struct Refused {
        QPointer<QWidget> field;
        std::function<void()> tell;
    };

    static std::vector<Refused>& pending();
    static void judged(bool persons);
};
