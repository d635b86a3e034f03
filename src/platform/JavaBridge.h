#pragma once
// The bridge to Android Java classes and objects. On the desktop there is no bridge
// (Java::bridge() is nullptr) and Android code paths call nothing.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace haul {

/// A class or object handle on the Java side. Released with JavaBridge::release.
class JavaObject {
public:
    virtual ~JavaObject() = default;
    /// The full class name ("android.content.Intent").
    virtual std::string className() const = 0;
    virtual bool isClass() const = 0;
};

using JavaRef = std::shared_ptr<JavaObject>;
/// An argument or a result: nothing, a text, an int or an object.
using JavaValue = std::variant<std::monostate, std::string, int, JavaRef>;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    /// The class by full name, or nullptr when the package does not hold it.
    virtual JavaRef findClass(const std::string& name) = 0;
    virtual JavaValue getStatic(const JavaRef& cls, const std::string& field) = 0;
    virtual JavaValue callStatic(const JavaRef& cls, const std::string& method, const std::vector<JavaValue>& args) = 0;
    virtual JavaValue call(const JavaRef& object, const std::string& method, const std::vector<JavaValue>& args) = 0;
    /// A new object of the class, made with its constructor without arguments.
    virtual JavaRef newObject(const std::string& className) = 0;
    /// The class of an object.
    virtual JavaRef classOf(const JavaRef& object) = 0;
    /// Runs the callback as a Runnable on the activity's UI thread (after the current frame).
    virtual void runOnUiThread(const JavaRef& activity, std::function<void()> runnable) = 0;
    virtual void release(const JavaRef& handle) = 0;
    /// The engine's Android player class, whose static field "currentActivity" is the activity.
    virtual std::string playerClassName() const = 0;
};

class Java {
public:
    static JavaBridge* bridge();
    static void setBridge(JavaBridge* bridge);
};

}  // namespace haul
