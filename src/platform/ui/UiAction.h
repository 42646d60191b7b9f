#pragma once

#include "platform/FieldCodec.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varo {

// A call that scene data binds to an interface event: a named operation (TypeRegistry) on the
// components of a target object.
//   {"target": "Menu", "component": "UIMainMenu", "operation": "ShowDeleteSaves", "argument": 2}
// "component" is optional (without it every component of the target that has the operation is
// called). "argument" is null, a bool, an int, a float, a string, or {"object": "Path"};
// "passValue": true passes the event's own value (a slider's value, a toggle's state...) instead.
struct UiBinding {
    Ref<SceneObject> target;
    std::string component;
    std::string operation;
    OperationArg argument;
    Ref<SceneObject> objectArgument;
    bool hasObjectArgument = false;
    bool passValue = false;

    // Guards the references that scene data resolves once the tree exists: a binding replaced
    // before then (a template's list overridden by a scene node) drops them instead of leaving
    // them pointing at freed memory. Copies and moves never share it.
    struct ReadToken {
        std::shared_ptr<bool> alive;
        ReadToken() = default;
        ReadToken(const ReadToken&) {}
        ReadToken(ReadToken&&) noexcept {}
        ReadToken& operator=(const ReadToken&) {
            alive.reset();
            return *this;
        }
        ReadToken& operator=(ReadToken&&) noexcept {
            alive.reset();
            return *this;
        }
        ~ReadToken() = default;
    };
    ReadToken readToken;

    // Calls the operation with the fixed argument, or with `value` under passValue. A missing
    // target or operation is logged as an error.
    void Call(const OperationArg& value = {}) const;
};

template <>
struct FieldCodec<UiBinding> {
    static bool Read(const Json& j, UiBinding& out, ReadContext& ctx);
    static Json Write(const UiBinding& v);
};

namespace detail {
// Code listeners of an action, kept by id so they can be removed.
template <class Fn>
class ListenerList {
public:
    int Add(Fn listener) {
        m_listeners.emplace_back(m_next, std::move(listener));
        return m_next++;
    }
    void Remove(int id) {
        std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { m_listeners.clear(); }
    std::size_t Count() const { return m_listeners.size(); }
    // A copy, so listeners may add or remove listeners while being called.
    std::vector<std::pair<int, Fn>> Snapshot() const { return m_listeners; }

private:
    std::vector<std::pair<int, Fn>> m_listeners;
    int m_next = 1;
};
} // namespace detail

// An interface event without a value (a button's click): the bindings of scene data, then the
// listeners added by code, in the order they were added.
class UiAction {
public:
    std::vector<UiBinding> bindings;

    int Listen(std::function<void()> listener) { return m_listeners.Add(std::move(listener)); }
    void Unlisten(int id) { m_listeners.Remove(id); }
    // Removes the code listeners; the bindings of scene data stay.
    void ClearListeners() { m_listeners.Clear(); }
    std::size_t ListenerCount() const { return m_listeners.Count(); }

    void Fire() const {
        for (const UiBinding& b : bindings) {
            b.Call();
        }
        for (const auto& [id, listener] : m_listeners.Snapshot()) {
            listener();
        }
    }

private:
    detail::ListenerList<std::function<void()>> m_listeners;
};

// An interface event with a value (bool, int or float): a toggle's state, a drop-down's index,
// a slider's value.
template <class T>
class UiValueAction {
public:
    std::vector<UiBinding> bindings;

    int Listen(std::function<void(T)> listener) { return m_listeners.Add(std::move(listener)); }
    void Unlisten(int id) { m_listeners.Remove(id); }
    void ClearListeners() { m_listeners.Clear(); }
    std::size_t ListenerCount() const { return m_listeners.Count(); }

    void Fire(T value) const {
        for (const UiBinding& b : bindings) {
            b.Call(OperationArg(value));
        }
        for (const auto& [id, listener] : m_listeners.Snapshot()) {
            listener(value);
        }
    }

private:
    detail::ListenerList<std::function<void(T)>> m_listeners;
};

// Both kinds read as a list of bindings: [binding, ...] (or null for none).
template <>
struct FieldCodec<UiAction> {
    static bool Read(const Json& j, UiAction& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.bindings.clear();
            return true;
        }
        return FieldCodec<std::vector<UiBinding>>::Read(j, out.bindings, ctx);
    }
    static Json Write(const UiAction& v) { return FieldCodec<std::vector<UiBinding>>::Write(v.bindings); }
};

template <class T>
struct FieldCodec<UiValueAction<T>> {
    static bool Read(const Json& j, UiValueAction<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.bindings.clear();
            return true;
        }
        return FieldCodec<std::vector<UiBinding>>::Read(j, out.bindings, ctx);
    }
    static Json Write(const UiValueAction<T>& v) {
        return FieldCodec<std::vector<UiBinding>>::Write(v.bindings);
    }
};

} // namespace varo
