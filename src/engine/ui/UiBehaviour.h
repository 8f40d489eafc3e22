#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class UiBehaviour;

namespace detail {
// The untyped half of UiLink: registers itself with its target so that the target can empty it.
class UiLinkBase {
protected:
    UiLinkBase() = default;
    ~UiLinkBase() { Reset(nullptr); }
    UiLinkBase(const UiLinkBase&) = delete;
    UiLinkBase& operator=(const UiLinkBase&) = delete;
    inline void Reset(UiBehaviour* target);

    UiBehaviour* mTarget = nullptr;

private:
    friend class engine::UiBehaviour;
};
}  // namespace detail

// Base of the UI components. Widgets and the event system refer to one another through UiLink,
// which empties itself when its target is destroyed, so that a widget whose checkmark, content or
// group goes away holds no dangling pointer.
class UiBehaviour : public Component {
public:
    ~UiBehaviour() override {
        for (detail::UiLinkBase* l : mLinks) l->mTarget = nullptr;
    }

    // True for the components that take presses: selectables, scroll views and click triggers.
    virtual bool IsPointerHandler() const { return false; }
    // Sent by the event system to every enabled handler on the object a press went to.
    virtual void OnUiPointerDown() {}
    virtual void OnUiPointerUp() {}
    virtual void OnUiPointerClick() {}

private:
    friend class detail::UiLinkBase;
    std::vector<detail::UiLinkBase*> mLinks;
};

inline void detail::UiLinkBase::Reset(UiBehaviour* target) {
    if (target == mTarget) return;
    if (mTarget) std::erase(mTarget->mLinks, this);
    mTarget = target;
    if (mTarget) mTarget->mLinks.push_back(this);
}

// A pointer to a UI component that becomes null when the component is destroyed.
template <class T>
class UiLink : public detail::UiLinkBase {
public:
    UiLink() = default;
    explicit UiLink(T* target) { Set(target); }
    UiLink(const UiLink& o) : UiLinkBase() { Set(o.Get()); }
    UiLink& operator=(const UiLink& o) {
        Set(o.Get());
        return *this;
    }
    UiLink& operator=(T* target) {
        Set(target);
        return *this;
    }

    void Set(T* target) { Reset(target); }
    void Clear() { Reset(nullptr); }
    T* Get() const { return static_cast<T*>(mTarget); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return mTarget != nullptr; }
};

// The object at `path` relative to `from`: names joined by '/', ".." for the parent, "." (or an
// empty path) for `from` itself, and a leading '/' to start at the world's root. Null if missing.
GameObject* FindRelative(GameObject& from, std::string_view path);

// Reports an unresolved reference of a widget on stderr (each widget reports each field once).
void ReportUnresolved(const GameObject& owner, const char* field, const char* type, const std::string& path);

// A reference from a widget to a component of another object, set either directly or by a path
// relative to the widget's object. A path is resolved when first needed, so that a scene may name
// objects built after the widget; a path that cannot be resolved is reported once and tried again
// on later use.
template <class T>
class UiRef {
public:
    // The target; resolves a pending path first (`owner` is the widget's object).
    T* Get(GameObject& owner, const char* field, const char* type) const {
        if (!mPath.empty()) Resolve(owner, field, type, true);
        return mLink.Get();
    }
    T* Peek() const { return mLink.Get(); }
    // The target if it can be found now, without a report: for updates that may run while the
    // scene is still being read.
    T* Quiet(GameObject& owner) const {
        if (!mPath.empty()) Resolve(owner, "", "", false);
        return mLink.Get();
    }
    void Set(T* target) {
        mPath.clear();
        mLink.Set(target);
        mAssigned = true;
    }
    void SetPath(std::string path) {
        mPath = std::move(path);
        mLink.Clear();
        mAssigned = true;
        mReported = false;
    }
    bool Pending() const { return !mPath.empty(); }
    // Whether the reference was given at all (a widget may fall back to a default otherwise).
    bool Assigned() const { return mAssigned; }
    const std::string& Path() const { return mPath; }

    bool Resolve(GameObject& owner, const char* field, const char* type, bool report) const {
        if (mPath.empty()) return true;
        GameObject* o = FindRelative(owner, mPath);
        T* t = o ? o->GetComponent<T>() : nullptr;
        if (t) {
            mLink.Set(t);
            mPath.clear();
            return true;
        }
        if (report && !mReported) {
            ReportUnresolved(owner, field, type, mPath);
            mReported = true;
        }
        return false;
    }

private:
    mutable UiLink<T> mLink;
    mutable std::string mPath;
    mutable bool mReported = false;
    bool mAssigned = false;
};

}  // namespace engine
