/*
 * Builds each host script from fixed lines plus one line carrying an escaped font name or path,
 * joined by Lines. JavaScript hosts get EscapeForJavaScriptString and the VBScript launcher gets
 * EscapeForVbScriptString. Only the two optional builders check length, against kScriptBufferBytes
 * through FitsBuffer, and they return nullopt rather than text a fixed buffer cannot hold; the
 * script builders themselves set no limit.
 */
#include "apply/portable/script_texts.h"

#include <initializer_list>

#include "apply/portable/script_literal.h"

namespace typehost {
namespace {

// Each line, the last one included, is followed by CR LF, so a three-line script holds three line
// ends.
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool FitsBuffer(std::size_t length) {
    // The +1 leaves room for the terminating NUL: 259 characters fit in 260 bytes, but 260 do not.
    return length + 1 <= kScriptBufferBytes;
}

}  // namespace

std::string IllustratorScript(std::string_view postScriptName) {
    // The name is escaped and placed inside double quotes, so a quote in the name becomes \" and
    // cannot close the literal.
    const std::string fontLine = "textranges[j].textFont = app.textFonts[\"" +
                                 EscapeForJavaScriptString(postScriptName) + "\"];";
    return Lines({
        "function Main() {",
        "app.preferences.setBooleanPreference(\"ShowExternalJSXWarning\", false);",
        "if (app.documents.length != 0) {",
        "var doc = app.activeDocument;",
        "var s = \"\";",
        "var textframes = doc.textFrames;",
        "for (var i = 0; i < textframes.length; i++) {",
        "var textranges = textframes[i].textSelection;",
        "for (var j = 0; j < textranges.length; j++) {",
        fontLine,
        "s += textranges[j].contents;",
        "}}}};",
        "try {",
        "Main();",
        "saveError(\"e\");",
        "}catch (e) {",
        "}",
    });
}

std::string PhotoshopScript(std::string_view postScriptName) {
    const std::string fontLine =
        "layer.textItem.font = \"" + EscapeForJavaScriptString(postScriptName) + "\";";
    // Any error raised inside Main is caught and discarded by the closing try/catch.
    return Lines({
        "function Main() {",
        "if(app.documents.length != 0) {",
        "var doc = app.activeDocument;",
        "var s = \"\";",
        "var layer = doc.activeLayer;",
        "if(layer.kind == LayerKind.TEXT) {",
        fontLine,
        "s += layer.textItem.contents;",
        "}}};",
        "try {",
        "Main();",
        "} catch(e) {}",
    });
}

std::string InDesignScript(std::string_view familyAndStyle) {
    // The TAB between family and style passes through the escaper unchanged.
    const std::string fontLine = "app.selection[0].texts.item(0).appliedFont = \"" +
                                 EscapeForJavaScriptString(familyAndStyle) + "\";";
    return Lines({
        "if (app.documents.length != 0){",
        "if (app.selection.length != 0){",
        fontLine,
        "}}",
    });
}

std::string InDesignLauncherScript(std::string_view programId, std::string_view jsxPath) {
    // The program id and the path each sit in a VBScript literal, with their quotes doubled.
    const std::string createLine =
        "Set myInDesign = CreateObject(\"" + EscapeForVbScriptString(programId) + "\")";
    const std::string pathLine = "myTestJavaScript = \"" + EscapeForVbScriptString(jsxPath) + "\"";
    return Lines({
        createLine,
        pathLine,
        "myInDesign.DoScript myTestJavaScript, 1246973031",
    });
}

std::string AfterEffectsScript(std::string_view postScriptName) {
    // Adjacent literals join at compile time into a single script line.
    static constexpr std::string_view kTextPropertyLine =
        "var textProp=selectedLayers[i].property(\"ADBE Text Properties\")"
        ".property(\"ADBE Text Document\")";
    const std::string fontLine =
        "textDocument.font=\"" + EscapeForJavaScriptString(postScriptName) + "\";";
    return Lines({
        "var activeItem = app.project.activeItem;",
        "if (activeItem != null && (activeItem instanceof CompItem)){",
        "var activeComp = activeItem;",
        "var selectedLayers = activeComp.selectedLayers;",
        "for (var i = 0; i < selectedLayers.length; i++) {",
        kTextPropertyLine,
        "var textDocument = textProp.value;",
        fontLine,
        "textProp.setValue(textDocument);",
        "}}",
    });
}

std::optional<std::string> InDesignFamilyAndStyle(std::string_view family, std::string_view style) {
    // The +1 counts the TAB: a family of 200 bytes and a style of 58 make 259, which fits, while a
    // style of 59 makes 260 and gives nullopt.
    if (!FitsBuffer(family.size() + 1 + style.size())) {
        return std::nullopt;
    }
    std::string text(family);
    text += '\t';
    text += style;
    return text;
}

std::string InDesignProgramId(std::string_view executablePath) {
    std::string programId = "InDesign.Application";
    // These are separate ifs, not else-ifs, so a path holding both "2020" and "2018" ends with the
    // 2018 identifier; a path with none keeps the unversioned one.
    if (executablePath.find("2020") != std::string_view::npos) {
        programId = "InDesign.Application.2020";
    }
    if (executablePath.find("2019") != std::string_view::npos) {
        programId = "InDesign.Application.CC.2019";
    }
    if (executablePath.find("2018") != std::string_view::npos) {
        programId = "InDesign.Application.CC.2018";
    }
    return programId;
}

std::string QuotedArgument(std::string_view path) {
    std::string argument;
    argument.reserve(path.size() + 2);
    argument += '"';
    argument += path;
    argument += '"';
    return argument;
}

std::optional<std::string> AfterEffectsParameters(std::string_view scriptPath) {
    // The length counted includes "-r " and the two quotes, so the path itself may be at most 254
    // bytes.
    std::string parameters = "-r " + QuotedArgument(scriptPath);
    if (!FitsBuffer(parameters.size())) {
        return std::nullopt;
    }
    return parameters;
}

}  // namespace typehost
