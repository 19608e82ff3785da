// Finds what lies under a point of an article page: the program asks it when the reader taps.

// The tag names of the element at (x, y) and of its ancestors, each between commas
// (",IMG,A,BODY,HTML,"), so that ",IMG," marks a picture and ",A," a link.
function getHTMLElementsAtPoint(x, y) {
  var tags = ",";
  var e = document.elementFromPoint(x, y);
  while (e) {
    if (e.tagName) {
      tags += e.tagName + ",";
    }
    e = e.parentNode;
  }
  return tags;
}

// The address of the picture at (x, y); "" when there is none.
function getLinkSRCAtPoint(x, y) {
  var e = document.elementFromPoint(x, y);
  while (e) {
    if (e.src) {
      return e.src;
    }
    e = e.parentNode;
  }
  return "";
}
