#pragma once

#include <future>
#include <memory>

#include <QByteArray>

#include "input/canykeyboardkiller.h"
#include "platform/ikeysource.h"

// The key sources by kind: the one place that knows their classes.
namespace KeySources {

// Made on the calling thread, the listener thread; throws std::runtime_error as the source's
// constructor does. keepChords: whether the receiver's chords are to be kept from the programs
// (the receiver's nodes only); *chords is set to what becomes of them before promise is.
std::unique_ptr<IKeySource> open(IKeySource::Kind kind, std::promise<CAnyKeyboardKiller> promise,
                                 const QByteArray& portName, bool keepChords,
                                 IKeySource::Chords* chords);

} // namespace KeySources
