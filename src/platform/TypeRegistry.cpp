/*
 * Turns registered component descriptions into lookup tables and calls operations by name.
 * Registration only queues a description; it is built when its type is first looked up, or with
 * all the others when a name or the list of names is asked for. CallOperation finds the entry by
 * the component's runtime type and runs it, and the entry converts the argument through the
 * ConvertArg overloads.
 */
#include "platform/TypeRegistry.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace varo {

bool OperationArg::FromJson(const Json& j, OperationArg& out) {
    if (j.is_null()) {
        out = {};
    } else if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        // Integers are tested before numbers in general, because is_number also holds for them: 7
        // becomes an int and 7.0 a float.
        out = j.get<int>();
    } else if (j.is_number()) {
        out = static_cast<float>(j.get<double>());
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        // Arrays and objects have no argument form; out keeps its old value.
        return false;
    }
    return true;
}

namespace detail {

// The overloads share one rule: a missing argument gives the type's zero value and counts as
// success, while a type that does not fit returns false and leaves out alone.
bool ConvertArg(const OperationArg& arg, int& out) {
    if (auto* i = std::get_if<int>(&arg.value)) {
        out = *i;
        return true;
    }
    if (auto* f = std::get_if<float>(&arg.value)) {
        // The fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives -2.
        out = static_cast<int>(*f);
        return true;
    }
    if (auto* b = std::get_if<bool>(&arg.value)) {
        out = *b ? 1 : 0;
        return true;
    }
    return arg.IsNone() ? (out = 0, true) : false;
}

bool ConvertArg(const OperationArg& arg, float& out) {
    if (auto* f = std::get_if<float>(&arg.value)) {
        out = *f;
        return true;
    }
    if (auto* i = std::get_if<int>(&arg.value)) {
        out = static_cast<float>(*i);
        return true;
    }
    return arg.IsNone() ? (out = 0.0f, true) : false;
}

bool ConvertArg(const OperationArg& arg, bool& out) {
    if (auto* b = std::get_if<bool>(&arg.value)) {
        out = *b;
        return true;
    }
    if (auto* i = std::get_if<int>(&arg.value)) {
        out = *i != 0;
        return true;
    }
    return arg.IsNone() ? (out = false, true) : false;
}

bool ConvertArg(const OperationArg& arg, std::string& out) {
    if (auto* s = std::get_if<std::string>(&arg.value)) {
        out = *s;
        return true;
    }
    return arg.IsNone() ? (out.clear(), true) : false;
}

bool ConvertArg(const OperationArg& arg, SceneObject*& out) {
    if (auto* o = std::get_if<SceneObject*>(&arg.value)) {
        out = *o;
        return true;
    }
    return arg.IsNone() ? (out = nullptr, true) : false;
}

void ThrowBadArg(std::string_view operation) {
    throw std::invalid_argument("wrong argument type for operation " + std::string(operation));
}

} // namespace detail

const FieldEntry<Component>* ComponentTypeInfo::FindField(std::string_view field) const {
    // Later entries win, so a class can redefine a field of its base.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        if (it->name == field) {
            return &*it;
        }
    }
    return nullptr;
}

const OperationEntry* ComponentTypeInfo::FindOperation(std::string_view operation) const {
    for (auto it = operations.rbegin(); it != operations.rend(); ++it) {
        if (it->name == operation) {
            return &*it;
        }
    }
    return nullptr;
}

// A function-local static, so the registry exists even when a registration in another source file
// runs first during static initialisation.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(Pending pending) { m_pending.push_back(std::move(pending)); }

const ComponentTypeInfo* TypeRegistry::Find(std::type_index type) {
    if (auto it = m_byType.find(type); it != m_byType.end()) {
        return it->second;
    }
    // Build on first use, so a class may pull in its base whatever the registration order.
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].type == type) {
            // The entry leaves the queue before it is built, because build may look up a base
            // class, which erases from the same vector and would shift or invalidate an entry
            // still held there.
            Pending p = std::move(m_pending[i]);
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            auto info = std::make_unique<ComponentTypeInfo>();
            info->name = p.name;
            info->type = p.type;
            ComponentTypeInfo* raw = info.get();
            m_types.push_back(std::move(info));
            m_byType[type] = raw;
            m_byName[raw->name] = raw;
            p.build(*raw);
            return raw;
        }
    }
    return nullptr;
}

void TypeRegistry::BuildAll() {
    // Building one class may also take its bases out of the queue, so the front is read afresh
    // each round.
    while (!m_pending.empty()) {
        Find(m_pending.front().type);
    }
}

const ComponentTypeInfo* TypeRegistry::Find(std::string_view name) {
    // Names are indexed only when a type is built, so a class still in the queue would not be
    // found.
    BuildAll();
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() {
    BuildAll();
    std::vector<std::string> names;
    for (const auto& t : m_types) {
        names.push_back(t->name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CallOperation(Component& component, std::string_view operation, const OperationArg& arg) {
    const ComponentTypeInfo* info = TypeRegistry::Instance().Find(typeid(component));
    const OperationEntry* entry = info ? info->FindOperation(operation) : nullptr;
    if (entry == nullptr) {
        return false;
    }
    // The conversion error is thrown inside the guarded call. The result tells only that the
    // operation exists, not that it ran to its end.
    Engine::Guard(component, entry->name.c_str(), [&] { entry->call(component, arg); });
    return true;
}

} // namespace varo
