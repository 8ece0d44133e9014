#pragma once

#include <memory>
#include <utility>

namespace NSDetail {

// What the GUI side can do with a listener it does not know the type of.
class IAnyKeyboardKiller {
public:
    virtual ~IAnyKeyboardKiller() = default;
    // Asks the listener to stop; true when the request was sent.
    virtual bool stopListening() const = 0;
};

// Forwards the interface to the T that the keeper TKeeper holds.
template <class TKeeper, class T> class CAnyKeyboardKillerImpl : public IAnyKeyboardKiller {
public:
    bool stopListening() const override {
        return static_cast<const TKeeper*>(this)->Object().stopListening();
    }
};

} // namespace NSDetail

// Move-only owner of one heap object seen through TInterface; TImpl<Keeper, T> implements the
// interface for a kept T. Empty after being moved from.
template <class TInterface, template <class, class> class TImpl> class CAnyMovable {
public:
    // Gives the implementation access to the kept T, however it is kept.
    template <class T> class CObjectKeeper : public TImpl<CObjectKeeper<T>, T> {
    public:
        virtual T& Object() = 0;
        virtual const T& Object() const = 0;
    };

    // Keeps the T by value; destroying the stored object destroys the T.
    template <class T> class CObjectStored final : public CObjectKeeper<T> {
    public:
        template <class... Args>
        explicit CObjectStored(Args&&... args)
            : m_object(std::forward<Args>(args)...) {}

        T& Object() override { return m_object; }
        const T& Object() const override { return m_object; }

    private:
        T m_object;
    };

    CAnyMovable() = default;
    // Takes ownership of a heap object, typically a new CObjectStored<T>.
    explicit CAnyMovable(TInterface* object) noexcept
        : m_object(object) {}
    CAnyMovable(CAnyMovable&& other) noexcept = default;
    CAnyMovable& operator=(CAnyMovable&& other) noexcept = default;
    CAnyMovable(const CAnyMovable&) = delete;
    CAnyMovable& operator=(const CAnyMovable&) = delete;
    ~CAnyMovable() = default;

    // A stored copy of value, made on the heap.
    template <class T> static CAnyMovable make(T value) {
        return CAnyMovable(new CObjectStored<T>(std::move(value)));
    }

    explicit operator bool() const noexcept { return static_cast<bool>(m_object); }

protected:
    TInterface* object() const noexcept { return m_object.get(); }

private:
    std::unique_ptr<TInterface> m_object;
};

// The stop handle of the listener thread. An empty handle stops nothing.
class CAnyKeyboardKiller
    : public CAnyMovable<NSDetail::IAnyKeyboardKiller, NSDetail::CAnyKeyboardKillerImpl> {
    using Base = CAnyMovable<NSDetail::IAnyKeyboardKiller, NSDetail::CAnyKeyboardKillerImpl>;

public:
    using Base::Base;
    CAnyKeyboardKiller(Base&& other) noexcept
        : Base(std::move(other)) {}

    // True when a request was sent; false for an empty handle or when sending failed.
    bool stopListening() const {
        const NSDetail::IAnyKeyboardKiller* held = object();
        return held != nullptr && held->stopListening();
    }
};
