// The two edits that follow HTML comments across the lines of a file, each a small state machine
// that is outside a tracked comment or inside one opened on an earlier line.
// Both know only the exact markers "<!--" and "-->" and look at the first opening marker of a line.
//
// removeComments deletes a comment with its content: the first comment of a line, or everything
// of a multi-line comment up to and including its end marker.
//
// restoreComments turns commented-out text back into live text: when a line holds both an opening
// marker and the keyword (anywhere on the line, exact case), the marker is deleted, and so is the
// comment's end marker, found on that line after it or on a later line.
//
// Each is a LineEdit of two states (CommentState's values), made by its maker from the options.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "conversion_options.h"
#include "edit_triggers.h"
#include "line_edit.h"

namespace htmlbatch {

// Where a comment edit stands at the start of a line.
enum class CommentState {
  kOutside = 0,  // outside any comment it follows
  kInside = 1,   // inside a comment opened on an earlier line
};

// Deletes comment content from one decoded line, in place, and updates state.
//  - Outside: with an opening marker and no end marker, the line is cut before the marker and the
//    state becomes inside. With both, and the first end marker after the opening one, the comment
//    and both markers go; an end marker that stands before the opening one leaves the line as it
//    is.
//  - Inside: the line up to and including its first end marker goes and the state becomes outside;
//    without an end marker the whole line goes. A new comment later on the same line stays.
void removeComments(std::string& line, CommentState& state);

// Deletes the markers of comments whose opening line holds keyword, in place, and updates state.
//  - Outside: only the first opening marker of the line counts. When the line also holds the
//    keyword, that marker goes; then the first end marker of the changed line goes if it stands
//    after the deleted marker's place. An end marker at or before that place stays (it closed an
//    earlier comment, or the comment was empty). With no end marker at all the state becomes
//    inside.
//  - Inside: the first end marker goes and the state becomes outside; a line without one is
//    unchanged.
// An empty keyword is found on every line.
void restoreComments(std::string& line, std::string_view keyword, CommentState& state);

// What can make each comment edit act on a line that starts in state: outside, an opening
// marker; inside, the end marker for the restore edit, and anything at all for the removal edit.
EditTriggers removalTriggers(CommentState state);
EditTriggers restoreTriggers(CommentState state);

// The comment removal of a run, or nothing when the options leave it off; named "remove
// comments".
std::unique_ptr<LineEdit> makeCommentRemovalEdit(const ConversionOptions& options);

// The restore edit of a run, or nothing when the options leave it off (no keyword); named
// "restore".
std::unique_ptr<LineEdit> makeCommentRestoreEdit(const ConversionOptions& options);

}  // namespace htmlbatch
