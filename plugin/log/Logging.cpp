#include "Log.h"

#include "LogFileName.h"
#include "PluginPaths.h"
#include "XPlaneLogFormatter.h"
#include "XPlaneLogSink.h"
#include "file/RegularFile.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Its null state is what InitLogging, ShutdownLogging and LogText test to know whether logging is
// up.
std::shared_ptr<spdlog::logger> PluginLogger;

std::filesystem::path LogFilePath(const std::string& loggerName)
{
    // The library lies in <plug-in folder>/<platform>/; the log goes into the plug-in folder.
    const std::filesystem::path library(PluginLibraryPath());
    // From Foo/lin_x64/Foo.xpl the first parent_path gives Foo/lin_x64, the second Foo.
    return library.parent_path().parent_path() / LogFileName(loggerName);
}

void LogText(spdlog::level::level_enum level, std::string_view text)
{
    // The text is passed as a string view and not as a format string, so braces in it stay as they
    // are.
    if (PluginLogger)
        PluginLogger->log(level, spdlog::string_view_t(text.data(), text.size()));
}

}  // namespace

void InitLogging(const std::string& name)
{
    if (PluginLogger)
        return;

    auto xplaneSink = std::make_shared<XPlaneLog::Sink>();
    auto consoleSink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);

    // A plug-in folder we cannot write to (read-only installation, full disk) must not cost
    // the console and X-Plane's log, nor stop the plug-in. Nor may whatever stands in the
    // log's place: opening a FIFO would wait for a reader, and block the simulator with it.
    const std::string filePath = LogFilePath(name).string();
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> fileSink;
    std::string fileError;
    const FileKindResult existing = ExamineFile(filePath);
    if (existing.kind == FileKind::Other) {
        fileError = NotRegularText(existing);
    } else if (existing.kind == FileKind::Unknown) {
        fileError = existing.what;
    } else {
        try {
            fileSink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, true);
        } catch (const std::exception& error) {
            fileError = error.what();
        }
    }

    std::vector<spdlog::sink_ptr> sinks{consoleSink};
    if (fileSink)
        sinks.push_back(fileSink);
    sinks.push_back(xplaneSink);

    PluginLogger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    PluginLogger->set_formatter(std::make_unique<XPlaneLog::Formatter>());
    spdlog::register_or_replace(PluginLogger);
    spdlog::set_default_logger(PluginLogger);
    spdlog::set_level(spdlog::level::info);
    spdlog::flush_on(spdlog::level::info);

    if (fileSink)
        PluginLogger->info("spdlog file path: {}", filePath);
    else
        PluginLogger->warn("cannot write log file {} ({}); logging to standard output and X-Plane's log only",
                           filePath, fileError);
}

void ShutdownLogging()
{
    if (!PluginLogger)
        return;
    PluginLogger->flush();
    spdlog::drop_all();
    // Without a default logger spdlog's free functions would dereference null; a logger
    // without sinks drops the lines instead.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(std::string{}));
    // From here LogText drops its lines, and InitLogging can build a new logger.
    PluginLogger.reset();
}

void LogTrace(std::string_view text) { LogText(spdlog::level::trace, text); }
void LogDebug(std::string_view text) { LogText(spdlog::level::debug, text); }
void LogInfo(std::string_view text) { LogText(spdlog::level::info, text); }
void LogWarn(std::string_view text) { LogText(spdlog::level::warn, text); }
void LogError(std::string_view text) { LogText(spdlog::level::err, text); }
void LogCritical(std::string_view text) { LogText(spdlog::level::critical, text); }
