#include "platform/keysources.h"

#include "platform/evdev/ckeyboardlistenerevdev.h"
#include "platform/x11/ckeyboardlistenerx11.h"

namespace KeySources {

std::unique_ptr<IKeySource> open(IKeySource::Kind kind, std::promise<CAnyKeyboardKiller> promise,
                                 const QByteArray& portName, bool keepChords,
                                 IKeySource::Chords* chords) {
    switch (kind) {
    case IKeySource::Kind::Evdev:
        return std::make_unique<CKeyboardListenerEvdev>(std::move(promise), portName, keepChords,
                                                        chords);
    case IKeySource::Kind::XRecord:
        break;
    }
    return std::make_unique<CKeyboardListenerX11>(std::move(promise), portName);
}

} // namespace KeySources
