// Installed into every report page before its own scripts run: the globals "reportView"
// and "defaults". The page talks to the viewer over the web channel; reads of "defaults"
// come from a snapshot handed to the page with it, writes and deletes go to the viewer.
(function () {
    "use strict";
    if (window.top !== window || window.reportView !== undefined || location.protocol !== "krwreport:")
        return;
    var snapshot = /*KRT_SNAPSHOT*/ {"data": {}, "fallback": {}};
    var bridge = null;
    var pending = [];
    var callbacks = {};
    var nextCallback = 1;

    // Script values to plain data: undefined is none; objects whose length, as a number,
    // is above 0 are arrays (one element that is none makes the whole array none);
    // other objects are dictionaries without their none values.
    function krtObjectFromJSValue(value) {
        if (value === undefined)
            return undefined;
        if (value === null)
            return null;
        var type = typeof value;
        if (type === "boolean" || type === "number" || type === "string")
            return value;
        if (type !== "object" && type !== "function")
            return undefined;
        var length = Number(value.length);
        if (length > 0) {
            length = Math.floor(length);
            var array = [];
            for (var i = 0; i < length; ++i) {
                var element = krtObjectFromJSValue(value[i]);
                if (element === undefined)
                    return undefined;
                array.push(element);
            }
            return array;
        }
        var dictionary = {};
        for (var key in value) {
            var item = krtObjectFromJSValue(value[key]);
            if (item !== undefined)
                dictionary[key] = item;
        }
        return dictionary;
    }

    function krtNSStringFromJSValueRef(value) {
        try {
            return String(value);
        } catch (e) {
            return "";
        }
    }

    function call(name, args) {
        if (bridge)
            bridge[name].apply(bridge, args);
        else
            pending.push([name, args]);
    }

    function reportScriptError(e) {
        call("reportScriptError", [krtNSStringFromJSValueRef(e)]);
    }

    var reportView = {};
    Object.defineProperty(reportView, "async", {
        value: function (url, additions, callback) {
            if (arguments.length < 3 || typeof callback !== "function")
                throw "async expects a URL, query additions and a callback function!";
            var self = this;
            var id = nextCallback++;
            callbacks[id] = function (error, result) {
                try {
                    callback.call(self, error, result);
                } catch (e) {
                    reportScriptError(e);
                }
            };
            var extra = krtObjectFromJSValue(additions);
            if (extra === null || typeof extra !== "object" || Array.isArray(extra))
                extra = {};
            call("async", [krtNSStringFromJSValueRef(url), extra, id]);
            return undefined;
        },
        writable: false, enumerable: true, configurable: false
    });
    Object.defineProperty(reportView, "showObject", {
        value: function (entityName, primaryKey, editing) {
            if (arguments.length < 2)
                throw "showObject expects at least 2 arguments!";
            call("showObject", [krtNSStringFromJSValueRef(entityName), Number(primaryKey),
                                arguments.length > 2 ? Boolean(editing) : false]);
            return undefined;
        },
        writable: false, enumerable: true, configurable: false
    });
    window.reportView = reportView;

    function has(object, key) {
        return Object.prototype.hasOwnProperty.call(object, key);
    }
    var defaults = new Proxy({}, {
        get: function (target, key) {
            if (typeof key !== "string")
                return undefined;
            if (has(snapshot.data, key))
                return snapshot.data[key];
            if (has(snapshot.fallback, key))
                return snapshot.fallback[key];
            return undefined;
        },
        set: function (target, key, value) {
            if (typeof key !== "string")
                return false;
            var data;
            try {
                data = krtObjectFromJSValue(value);
            } catch (e) {
                return false;
            }
            if (data === undefined) {
                delete snapshot.data[key];
                call("setDefault", [key, null, true]);
            } else {
                snapshot.data[key] = data;
                call("setDefault", [key, data, false]);
            }
            return true;
        },
        deleteProperty: function (target, key) {
            if (typeof key !== "string")
                return true;
            delete snapshot.data[key];
            call("setDefault", [key, null, true]);
            return true;
        },
        has: function (target, key) {
            return typeof key === "string" && (has(snapshot.data, key) || has(snapshot.fallback, key));
        },
        ownKeys: function () {
            var keys = Object.keys(snapshot.fallback);
            Object.keys(snapshot.data).forEach(function (k) { if (keys.indexOf(k) < 0) keys.push(k); });
            return keys;
        },
        getOwnPropertyDescriptor: function (target, key) {
            var value = defaults[key];
            if (value === undefined)
                return undefined;
            return {value: value, writable: true, enumerable: true, configurable: true};
        }
    });
    Object.defineProperty(window, "defaults", {value: defaults, writable: false, enumerable: true, configurable: false});

    function connect() {
        if (typeof qt === "undefined" || !qt.webChannelTransport || typeof QWebChannel === "undefined")
            return false;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            var view = channel.objects.krtReportView;
            if (!view)
                return;
            view.asyncFinished.connect(function (id, error, result) {
                var callback = callbacks[id];
                delete callbacks[id];
                if (callback)
                    callback(error === undefined ? null : error, result === undefined ? null : result);
            });
            bridge = view;
            var queued = pending;
            pending = [];
            queued.forEach(function (entry) { call(entry[0], entry[1]); });
        });
        return true;
    }
    if (!connect())
        document.addEventListener("DOMContentLoaded", connect, {once: true});
})();
